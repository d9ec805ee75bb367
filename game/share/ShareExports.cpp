// What the page asks of the share codecs: a link for exercise data, the data of an opened link, a
// QR code's SVG and the teacher's import of a results code. Each answer is JSON text (the SVG is
// SVG text) valid until the next call of the same function; nothing here throws past the page.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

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
  try {
    text = nlohmann::json{{"ok", true}, {"link", askisi::EncodeExerciseLink(data)}}.dump();
  } catch (const std::exception& e) {
    text = Failure(e.what());
  }
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_open_link(const char* fragment) {
  static std::string text;
  const askisi::OpenedLink opened = askisi::DecodeExerciseLink(fragment ? fragment : "");
  text = opened.data ? nlohmann::json{{"ok", true}, {"data", *opened.data}}.dump() : Failure(opened.error);
  return text.c_str();
}

// "" when the text does not fit a QR code.
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_qr_svg(const char* utf8) {
  static std::string text;
  const std::string given = utf8 ? utf8 : "";
  const auto code = askisi::MakeQrCode(given);
  text = code ? askisi::QrSvg(*code, "QR") : std::string();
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
