// What the page asks of the share codecs: a link for exercise data, the data of an opened link, a
// QR code's SVG and the teacher's import of a results code. Each answer is JSON text valid until
// the next call of the same function; nothing here throws past the page. Exercise data going into
// a link and coming out of one is checked by the exercise reader, as `askisi new`'s pair files are.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "game/authoring/ExerciseData.h"
#include "game/share/ExerciseLink.h"
#include "game/share/QrCode.h"
#include "game/share/ResultsCode.h"

namespace {

std::string Failure(const std::string& error) {
  return nlohmann::json{{"ok", false}, {"error", error}}.dump();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_share_link(const char* dataJson) {
  static std::string text;
  const nlohmann::json data = nlohmann::json::parse(dataJson ? dataJson : "", nullptr, false);
  if (!data.is_object()) {
    text = Failure("Η άσκηση δεν είναι σωστά γραμμένη.");
    return text.c_str();
  }
  const askisi::ParsedExercise checked = askisi::ParseExerciseData(data);
  if (!checked.data) {
    text = Failure(checked.error);
    return text.c_str();
  }
  try {
    text = nlohmann::json{{"ok", true},
                          {"link", askisi::EncodeExerciseLink(askisi::ExerciseDataJson(*checked.data))}}
               .dump();
  } catch (const std::exception& e) {
    text = Failure(e.what());
  }
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_open_link(const char* fragment) {
  static std::string text;
  const askisi::OpenedLink opened = askisi::DecodeExerciseLink(fragment ? fragment : "");
  if (!opened.data) {
    text = Failure(opened.error);
    return text.c_str();
  }
  // What the data says: a known kind, texts within their limits, built-in pictures only, no
  // scene file in its place.
  const askisi::ParsedExercise checked = askisi::ParseExerciseData(*opened.data);
  text = checked.data ? nlohmann::json{{"ok", true}, {"data", askisi::ExerciseDataJson(*checked.data)}}.dump()
                      : Failure(checked.error);
  return text.c_str();
}

// {"ok": true, "svg": "<svg …"}: the code at level M where it fits, else L.
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_qr_svg(const char* utf8) {
  static std::string text;
  const std::string given = utf8 ? utf8 : "";
  auto code = askisi::MakeQrCode(given);
  if (!code) code = askisi::MakeQrCode(given, askisi::QrLevel::low);
  text = code ? nlohmann::json{{"ok", true}, {"svg", askisi::QrSvg(*code, "QR")}}.dump()
              : Failure("Το κείμενο είναι πολύ μεγάλο για κωδικό QR.");
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_import_results(const char* code) {
  static std::string text;
  const askisi::ResultsImport r = askisi::ImportResultsCode(code ? code : "");
  text = r.ok ? nlohmann::json{{"ok", true},
                               {"added", r.added},
                               {"known", r.known},
                               {"part", r.part},
                               {"parts", r.parts}}
                    .dump()
              : Failure(r.error);
  return text.c_str();
}
#endif
