#pragma once
// Turns the JSON of a scene or template file into a Prototype, collecting
// every error with its JSON path instead of stopping at the first.

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/asset_limits.h"

namespace pf {

class PrototypeCompiler {
 public:
  PrototypeCompiler(AssetDatabase& db, std::string displayFile, AssetErrors& errors)
      : m_Db(db), m_File(std::move(displayFile)), m_Errors(errors) {}

  // A scene: {"objects": [...]}. A template: {"root": {...}}.
  bool CompileScene(const nlohmann::json& doc, Prototype& out);
  bool CompileTemplate(const nlohmann::json& doc, Prototype& out);
  // Levels of templates inside the compiled file (0: it instances none).
  int TemplateNesting() const { return m_TemplateNesting; }

 private:
  struct PendingComponent {
    int object;
    size_t component;
    const nlohmann::json* json;
    std::string path;
  };
  struct Pending;

  void Error(const std::string& path, const std::string& message);
  // Whether `count` more objects keep the file within kMaxSceneObjects;
  // the first time they do not, says so at `path` (once per file).
  bool RoomFor(const Prototype& out, size_t count, const std::string& path);
  bool Flatten(const nlohmann::json& obj, const std::string& path, int parent, const std::string& idPrefix,
               Prototype& out, std::vector<PendingComponent>& pending);
  bool ExpandInstance(const nlohmann::json& obj, const std::string& path, int parent,
                      const std::string& idPrefix, Prototype& out);
  void ParseComponentFields(Prototype& out, const PendingComponent& pc, const std::string& idPrefix);
  bool CheckRecord(const StructInfo& info, const Value& record, const std::string& path);
  bool ParseValue(const nlohmann::json& j, const ValueShape& shape, const std::string& path, Prototype& proto,
                  const std::string& idPrefix, Value& out);
  bool ParseReference(const nlohmann::json& j, const ValueShape& shape, const std::string& path,
                      Prototype& proto, const std::string& idPrefix, Value& out);
  bool ParseExternalReference(const nlohmann::json& j, const ValueShape& shape, const std::string& path,
                              Prototype& proto, Value& out);
  bool ReferencedComponentType(const nlohmann::json& j, const ValueShape& shape, const std::string& path,
                               const TypeInfo*& want);
  bool ParseCall(const nlohmann::json& call, const std::string& path, Prototype& proto,
                 const std::string& idPrefix, Value& binding);
  int FindId(const Prototype& proto, const std::string& idPrefix, const std::string& id) const;
  bool ParseTransform(const nlohmann::json& obj, const std::string& path, ObjectSpec& spec);
  // Refuses a number of `j` above `limit` in magnitude, naming `what` is bounded.
  bool CheckBounds(const nlohmann::json& j, const std::string& path, double limit, const char* what);
  bool CheckValueBounds(const nlohmann::json& j, const std::string& path);
  bool Finish(Prototype& out, std::vector<PendingComponent>& pending, const std::string& idPrefix);

  AssetDatabase& m_Db;
  std::string m_File;
  AssetErrors& m_Errors;
  bool m_PhysicsValues = false;   // the component being read is a physics one
  bool m_TooManyObjects = false;  // the object limit was reached: the rest is skipped
  int m_TemplateNesting = 0;
};

// Bounds of the numbers a scene may hold. Transforms: far beyond any level
// (shipped ones stay within ±150 units and a scale of 160) and well inside
// what the physics libraries take when a body sits there. Physics component
// values (sizes, masses, velocities, limits) share one bound; any other float
// only has to be a float.
inline constexpr double kMaxPosition = 1e5;
inline constexpr double kMaxRotationDegrees = 1e5;
inline constexpr double kMaxScale = 1e4;
inline constexpr double kMaxPhysicsValue = 1e6;
inline constexpr double kMaxFloatValue = 3.4028234663852886e38;
// The depth of object `index` (a root is 1); -1 (no parent) is 0.
int DepthOf(const Prototype& proto, int index);

std::string DescribeJson(const nlohmann::json& j);  // "\"three\"", "an object", ...
// A key as it appears in a JSON path: "a/b" becomes "a~1b".
std::string JsonPointerEscape(const std::string& key);

}  // namespace pf
