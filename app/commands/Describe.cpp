// The component reference, built from the type registry.
#include "app/commands/Describe.h"

#include <algorithm>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"

namespace askisi {
namespace {

// Numbers as a designer writes them: 0.1, not 0.100000001.
std::string NumberText(double v) {
  // Precision counts significant digits, so a float 0.1 widened to 0.10000000149 prints as 0.1,
  // while 1234567.0 prints as 1.23457e+06.
  std::ostringstream s;
  s.precision(6);
  s << v;
  return s.str();
}

// Turns a default into one line of text for both the columns and the Markdown table. Null covers a
// type with no `create` as well as a getter that threw, since DefaultValueOf returns null for
// both.
std::string DefaultText(const Json& v) {
  if (v.is_null()) return "none";
  // Only floating values are rounded here. A whole number falls through to `dump` and keeps all
  // its digits.
  if (v.is_number_float()) return NumberText(v.get<double>());
  if (v.is_array() && v.empty()) return "[]";
  // Lists of numbers get the same rounding: two floats 0.1 and 2 give "[0.1, 2]", where `dump`
  // would show the float's long tail.
  if (v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); })) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i)
      out += (i ? ", " : "") + NumberText(v[i].get<double>());
    return out + "]";
  }
  // Indent -1 keeps nested values on one line, and `replace` puts U+FFFD in place of bytes that
  // are not UTF-8, where the default handler would throw. Strings keep their quotes, so an empty
  // one still shows as "".
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string RangeText(const FieldDesc& f) {
  if (!f.min && !f.max) return "";
  return NumberText(f.min.value_or(0)) + " to " + NumberText(f.max.value_or(0));
}

std::string HelpText(const FieldDesc& f) {
  if (f.header.empty()) return f.help;
  if (f.help.empty()) return "[" + f.header + "]";
  return "[" + f.header + "] " + f.help;
}

// Width is counted in characters, not bytes, so Greek text lines up too. A longer text comes back
// whole; the test also keeps the unsigned `width - n` from wrapping round.
std::string Pad(const std::string& s, size_t width) {
  size_t n = CountUtf8Chars(s);
  return n >= width ? s : s + std::string(width - n, ' ');
}

std::vector<const FieldDesc*> FieldsOf(const TypeDesc& t) {
  std::vector<const FieldDesc*> out;
  // The addresses outlive the callback, so ForEachField has to pass descriptors that are stored in
  // the type, not temporaries.
  t.ForEachField([&](const FieldDesc& f) { out.push_back(&f); });
  return out;
}

std::vector<const OperationDesc*> OperationsOf(const TypeDesc& t) {
  std::vector<const OperationDesc*> out;
  // Walks from the type up to its root: its own operations come first, then each base's. Nothing
  // is merged, so a name declared at two levels is listed twice.
  for (const TypeDesc* x = &t; x; x = x->base)
    for (auto& op : x->operations)
      out.push_back(&op);
  return out;
}

std::string OperationSignature(const OperationDesc& op) {
  return op.name + "(" + (op.arg ? op.argTypeName : std::string()) + ")";
}

std::vector<const TypeDesc*> SortedTypes() {
  std::vector<const TypeDesc*> types;
  for (auto& t : TypeRegistry::Get().All())
    types.push_back(t.get());
  // Sorting by name makes the output independent of the order in which types were registered. The
  // pointers stay owned by the registry.
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return types;
}

// A cell of a Markdown table: no line breaks, no bare bars.
std::string Cell(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '|')
      out += "\\|";
    else if (c == '\n')
      out += ' ';
    else
      out += c;
  }
  return out;
}

}  // namespace

Json DefaultValueOf(const TypeDesc& type, const FieldDesc& field) {
  if (!type.create) return nullptr;
  try {
    // On an object of its own, outside any scene: nothing of the component runs, but a field read
    // through its object (a position) has one to read.
    SceneObject holder("", true);
    Component* c = holder.Attach(type.create());
    // The value is returned as Json of its own, read while `holder` still exists; the holder goes
    // when this returns. Each call makes a new component, so reading one field cannot affect the
    // next.
    return field.get(*c, DefaultValueContext());
  } catch (const std::exception&) {
    // One component or getter that throws costs only its own default, shown as "none", and the
    // rest of the reference is still made.
    return nullptr;
  }
}

std::string KindText(const FieldDesc& f) {
  // Member names win over `typeName`; a List of the members PC and Mobile reads "list of one of
  // PC, Mobile".
  if (!f.enumMembers.empty()) {
    std::string names;
    for (auto& m : f.enumMembers)
      names += (names.empty() ? "" : ", ") + m;
    return (f.kind == FieldKind::List ? "list of one of " : "one of ") + names;
  }
  return f.typeName;
}

std::string DescribeType(const TypeDesc& t) {
  std::ostringstream out;
  out << t.name << (t.create ? "" : " (abstract)");
  if (t.base) out << ", a kind of " << t.base->name;
  out << "\n";
  if (!t.help.empty()) out << "  " << t.help << "\n";
  auto fields = FieldsOf(t);
  if (!fields.empty()) {
    // The starting widths are the lengths of the column titles, so a title fits even when every
    // value under it is shorter. The first loop measures and the second prints, which is why the
    // widths must be final before the header goes out.
    size_t nameW = 5, kindW = 4, defW = 7, rangeW = 5;
    std::vector<std::string> defaults;
    for (auto* f : fields) {
      // Kept for the printing loop, because each call builds an object and a component;
      // `defaults[i]` belongs to `fields[i]`.
      defaults.push_back(DefaultText(DefaultValueOf(t, *f)));
      nameW = std::max(nameW, CountUtf8Chars(f->name));
      // Capped at 40: a 60-character list of members does not widen the column for all rows. Pad
      // leaves it uncut, so only that row's later columns shift right. Defaults work the same way
      // with 30.
      kindW = std::max(kindW, std::min<size_t>(CountUtf8Chars(KindText(*f)), 40));
      defW = std::max(defW, std::min<size_t>(CountUtf8Chars(defaults.back()), 30));
      rangeW = std::max(rangeW, CountUtf8Chars(RangeText(*f)));
    }
    out << "\nfields:\n  " << Pad("field", nameW) << "  " << Pad("kind", kindW) << "  " << Pad("role", 7)
        << "  " << Pad("default", defW) << "  " << Pad("range", rangeW) << "  help\n";
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldDesc& f = *fields[i];
      out << "  " << Pad(f.name, nameW) << "  " << Pad(KindText(f), kindW) << "  "
          << Pad(f.IsSetting() ? "setting" : "state", 7) << "  " << Pad(defaults[i], defW) << "  "
          << Pad(RangeText(f), rangeW) << "  " << HelpText(f) << "\n";
    }
  }
  auto ops = OperationsOf(t);
  if (!ops.empty()) {
    size_t sigW = 9;
    for (auto* op : ops)
      sigW = std::max(sigW, CountUtf8Chars(OperationSignature(*op)));
    // 11 is the length of "scene files", which is longer than both "may wire" and "code only".
    out << "\noperations:\n  " << Pad("operation", sigW) << "  " << Pad("scene files", 11) << "  help\n";
    for (auto* op : ops)
      out << "  " << Pad(OperationSignature(*op), sigW) << "  "
          << Pad(op->sceneWirable ? "may wire" : "code only", 11) << "  " << op->help << "\n";
  }
  // Only the type's own statics are listed; unlike operations, those of its bases are not
  // gathered.
  if (!t.statics.empty()) {
    out << "\nshared operations (for scripts):\n";
    for (auto& s : t.statics) {
      out << "  " << s.name << "(";
      for (size_t i = 0; i < s.paramTypeNames.size(); ++i)
        out << (i ? ", " : "") << s.paramTypeNames[i];
      out << ")\n";
    }
  }
  return out.str();
}

std::string DescribeTypeList() {
  std::ostringstream out;
  auto types = SortedTypes();
  size_t w = 4;
  for (auto* t : types)
    w = std::max(w, CountUtf8Chars(t->name));
  for (auto* t : types)
    out << Pad(t->name, w) << "  " << t->help << "\n";
  out << "\n`askisi describe TYPE` lists a type's fields and operations.\n";
  return out.str();
}

std::string ComponentsMarkdown() {
  std::ostringstream out;
  // The output is the whole of docs/components.md, so a change to any wording or layout here means
  // making that file again.
  out << "# Components\n\n"
         "Every component type a scene file may name, with its fields and operations. This file is made by\n"
         "`askisi describe --format markdown > docs/components.md` and a test keeps it current; the same\n"
         "texts come up in an editor that reads `content/askisi.schema.json`.\n\n"
         "A **setting** is what a designer gives in a scene file (the default is what the component holds\n"
         "when a scene file leaves it out); **state** is what the component keeps while it runs: scripts\n"
         "and the state dump read it, a scene file does not set it. An operation marked **code only** is\n"
         "one of the component's own steps: messages, delayed calls and scripts reach it, a button's event\n"
         "list in a scene file is not meant to.\n\n";
  for (auto* t : SortedTypes()) {
    out << "## " << t->name << "\n\n";
    if (!t->create) out << "Abstract: a base of other types, not placed on its own.\n\n";
    if (t->base) out << "A kind of `" << t->base->name << "`: its fields and operations come first.\n\n";
    if (!t->help.empty()) out << t->help << "\n\n";
    auto fields = FieldsOf(*t);
    if (!fields.empty()) {
      out << "| field | kind | role | default | range | help |\n| --- | --- | --- | --- | --- | --- |\n";
      // Kind, default and help pass through Cell because a bar or line break in them would split
      // the row. The range needs no escaping, being only numbers around " to ".
      for (auto* f : fields)
        out << "| `" << f->name << "` | " << Cell(KindText(*f)) << " | "
            << (f->IsSetting() ? "setting" : "state") << " | " << Cell(DefaultText(DefaultValueOf(*t, *f)))
            << " | " << RangeText(*f) << " | " << Cell(HelpText(*f)) << " |\n";
      // The blank line ends the table; without it the operations header below would be read as
      // another row of fields.
      out << "\n";
    }
    auto ops = OperationsOf(*t);
    if (!ops.empty()) {
      out << "| operation | scene files | help |\n| --- | --- | --- |\n";
      for (auto* op : ops)
        out << "| `" << OperationSignature(*op) << "` | " << (op->sceneWirable ? "may wire" : "code only")
            << " | " << Cell(op->help) << " |\n";
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace askisi
