#include "engine/assets/component_reference.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/fields/type_info.h"
#include "core/object/component.h"
#include "engine/assets/field_comments.h"
#include "engine/assets/scene_saver.h"
#include "engine/runtime/float_chars.h"

namespace pf {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::string KindText(const FieldInfo& f) {
  auto one = [&f](FieldKind k) {
    std::string text = FieldKindName(k);
    if (k == FieldKind::Enum) {
      text += " (";
      for (size_t i = 0; i < f.enumNames.size(); ++i) text += (i ? ", \"" : "\"") + f.enumNames[i] + "\"";
      text += ")";
    }
    if (k == FieldKind::Int && (f.minInt != INT32_MIN || f.maxInt != INT32_MAX))
      text += " " + std::to_string(f.minInt) + " to " + std::to_string(f.maxInt);
    if (k == FieldKind::Float && (f.minFloat != -kInfinity || f.maxFloat != kInfinity))
      text += " " + ShortestFloatText(f.minFloat) + " to " + ShortestFloatText(f.maxFloat);
    if (k == FieldKind::Struct && f.structInfo) text += " " + f.structInfo->name;
    if (k == FieldKind::ComponentRef && f.refType) text += " to `" + f.refType->name + "`";
    return text;
  };
  if (f.kind == FieldKind::Array) return "list of " + one(f.elementKind);
  return one(f.kind);
}

std::string ArgText(const MethodInfo& m) {
  switch (m.arg) {
    case CallArgKind::None:
      return "";
    case CallArgKind::Bool:
      return "bool";
    case CallArgKind::Int:
      return "int";
    case CallArgKind::Float:
      return "float";
    case CallArgKind::String:
      return "string";
    case CallArgKind::Enum:
      return m.enumType;
    case CallArgKind::Object:
      return "object";
    case CallArgKind::Component:
      return m.refType ? m.refType->name : "component";
  }
  return "?";
}

std::string OperationText(const MethodInfo& m) {
  if (m.isProperty) return "`" + m.name + " = " + ArgText(m) + "`";
  return "`" + m.name + "(" + ArgText(m) + ")`";
}

// Markdown table cells cannot hold a bare '|'.
std::string Cell(std::string text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

// A default as the scene format writes it, with floats in their shortest
// form (0.03, not the double nearest to the float nearest to 0.03).
std::string ValueText(const nlohmann::json& v) {
  if (v.is_number_float()) {
    std::string text = ShortestFloatText(static_cast<float>(v.get<double>()));
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
  }
  if (v.is_array() || v.is_object()) {
    std::string out(1, v.is_array() ? '[' : '{');
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      if (v.is_object()) out += nlohmann::json(it.key()).dump() + ": ";
      out += ValueText(*it);
    }
    return out + (v.is_array() ? ']' : '}');
  }
  return v.dump();
}

// The comments fields carry at their declarations, read from the headers
// of the source tree (the page is written where the sources are); empty
// without them.
FieldComments ReadSourceTreeComments() {
  FieldComments comments;
#ifdef PF_SOURCE_TREE
  std::error_code ec;
  std::vector<std::filesystem::path> headers;
  for (auto it = std::filesystem::recursive_directory_iterator(PF_SOURCE_TREE, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".h") headers.push_back(it->path());
  std::sort(headers.begin(), headers.end());
  for (const auto& h : headers) {
    std::ifstream in(h);
    ReadFieldComments(in, comments);
  }
#endif
  return comments;
}

// The field's comment on its own class or the nearest base that declares it.
std::string CommentOf(const FieldComments& comments, const TypeInfo* type, const std::string& field) {
  for (const TypeInfo* t = type; t; t = t->base) {
    auto c = comments.find(t->name);
    if (c == comments.end()) continue;
    auto f = c->second.find(field);
    if (f != c->second.end()) return f->second;
  }
  return "";
}

// A record's fields, with the comments at the record's own declaration.
void WriteRecordFields(std::ostringstream& md, const StructInfo& record, const FieldComments& comments) {
  auto own = comments.find(record.name);
  md << "\nRecord `" << record.name << "`:\n\n| Field | Kind | About |\n|---|---|---|\n";
  for (const FieldInfo& f : record.fields) {
    std::string about;
    if (own != comments.end() && own->second.count(f.name)) about = own->second.at(f.name);
    md << "| `" << f.name << "` | " << Cell(KindText(f)) << " | " << Cell(about) << " |\n";
  }
}

}  // namespace

std::string ComponentReferenceMarkdown() {
  std::vector<const TypeInfo*> types;
  for (const auto& t : TypeRegistry::Get().All()) types.push_back(t.get());
  std::sort(types.begin(), types.end(),
            [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });

  std::ostringstream md;
  md << "# Component reference\n\n"
        "Every component type a scene or template file can place, with its fields\n"
        "(name, kind with its range, default, and the comment at its declaration:\n"
        "what it does, in which unit) and the operations an event binding may\n"
        "call. This page is written by `pearlfall --components > docs/components.md`\n"
        "from the declarations the loader itself reads and the comments in the\n"
        "headers; do not edit it by hand. A field registered with\n"
        "`PF_FIELD_RANGE(field, min, max)` shows its range (\"int 1 to 12\",\n"
        "\"float 0 to 1\"), and the loader and `--validate` refuse a value outside it.\n";
  const FieldComments comments = ReadSourceTreeComments();
  for (const TypeInfo* t : types) {
    if (t->name == "Component") continue;
    md << "\n## " << t->name << "\n";
    std::string about;
    if (t->base && t->base->name != "Component") about += "Extends `" + t->base->name + "`.";
    if (!t->create)
      about += std::string(about.empty() ? "" : " ") +
               "A base type: scene files place one of the types that extend it.";
    if (!about.empty()) md << "\n" << about << "\n";
    std::unique_ptr<Component> defaults(t->create ? t->create() : nullptr);
    std::vector<const FieldInfo*> fields = t->AllFields();
    if (fields.empty()) {
      md << "\nNo fields.\n";
    } else {
      md << "\n| Field | Kind | Default | About |\n|---|---|---|---|\n";
      for (const FieldInfo* f : fields) {
        std::string def = "—";
        if (defaults)
          def = "`" + ValueText(FieldValueJson(*f, f->access(static_cast<void*>(defaults.get())))) + "`";
        md << "| `" << f->name << "` | " << Cell(KindText(*f)) << " | " << Cell(def) << " | "
           << Cell(CommentOf(comments, t, f->name)) << " |\n";
      }
      for (const FieldInfo* f : fields)
        if (f->structInfo) WriteRecordFields(md, *f->structInfo, comments);
    }
    if (!t->methods.empty()) {
      md << "\nOperations: ";
      for (size_t i = 0; i < t->methods.size(); ++i) md << (i ? ", " : "") << OperationText(t->methods[i]);
      md << ".\n";
      std::vector<const MethodInfo*> enums;
      for (const MethodInfo& m : t->methods)
        if (m.arg == CallArgKind::Enum && m.enumNames) {
          bool seen = false;
          for (const MethodInfo* e : enums) seen = seen || e->enumType == m.enumType;
          if (!seen) enums.push_back(&m);
        }
      for (const MethodInfo* m : enums) {
        md << "\nEnumeration `" << m->enumType << "`: ";
        for (size_t i = 0; i < m->enumNames->size(); ++i)
          md << (i ? ", " : "") << "`" << (*m->enumNames)[i] << "`";
        md << ".\n";
      }
    }
  }
  return md.str();
}

}  // namespace pf
