#pragma once
// Declaring a component type. Include this only from the .cpp that registers
// a component; headers use PF_COMPONENT from core/object/component.h.
//
//   PF_REGISTER_COMPONENT(Collector, Component) {
//     PF_FIELD(c_Face0);
//     PF_ENUM(ui_animation, "move", "scale");
//     PF_METHOD(OnLoadLevel);
//   }
//
// A plain record used as a field (an entry of a list) declares
//   static constexpr const char* kStructName = "Pool";
//   static void DescribeFields(StructBuilder<Pool>& b);
// and defines it in its .cpp with PF_STRUCT_FIELD(tag); ...
//
// The member's C++ type decides its field kind; its member initialiser is the
// default that scene files may leave out.

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/fields/enum_names.h"
#include "core/fields/field_types.h"
#include "core/fields/type_info.h"
#include "core/math/color.h"
#include "core/math/quat.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/object/scene_object.h"

namespace pf {

class SceneObject;

template <class T>
struct FieldTraits;  // kind of a C++ member type; undefined for unsupported types

#define PF_SIMPLE_TRAIT(Type, Kind)                                  \
  template <>                                                        \
  struct FieldTraits<Type> {                                         \
    static void Describe(FieldInfo& f) { f.kind = FieldKind::Kind; } \
  }
PF_SIMPLE_TRAIT(bool, Bool);
PF_SIMPLE_TRAIT(int, Int);
PF_SIMPLE_TRAIT(float, Float);
PF_SIMPLE_TRAIT(std::string, String);
PF_SIMPLE_TRAIT(Vec2, Vec2);
PF_SIMPLE_TRAIT(Vec3, Vec3);
PF_SIMPLE_TRAIT(Quat, Quat);
PF_SIMPLE_TRAIT(Color, Color);
PF_SIMPLE_TRAIT(LayerMask, LayerMask);
PF_SIMPLE_TRAIT(TemplateRef, TemplateRef);
PF_SIMPLE_TRAIT(MaterialRef, MaterialRef);
PF_SIMPLE_TRAIT(AnimationRef, AnimationRef);
PF_SIMPLE_TRAIT(EventBinding, EventBinding);
PF_SIMPLE_TRAIT(Ref<SceneObject>, ObjectRef);
#undef PF_SIMPLE_TRAIT

// An enumeration with declared names (PF_ENUM_NAMES) needs no list at PF_FIELD.
template <NamedEnum E>
struct FieldTraits<E> {
  static_assert(sizeof(E) == 4, "enum fields are stored as 32-bit integers");
  static void Describe(FieldInfo& f) {
    f.kind = FieldKind::Enum;
    f.enumNames = EnumNamesOf<E>().names;
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static void Describe(FieldInfo& f) {
    f.kind = FieldKind::ComponentRef;
    f.refType = &T::StaticType();
  }
};

template <class S>
class StructBuilder;

// The value kind a range applies to: the field's own, or its list's elements.
template <class T>
struct RangeElement {
  using type = T;
};
template <class E>
struct RangeElement<std::vector<E>> {
  using type = E;
};

// A plain record declares its fields with
//   static void DescribeFields(StructBuilder<Pool>& b);
template <class S>
requires requires(StructBuilder<S>& b) { S::DescribeFields(b); }
struct FieldTraits<S> {
  // Defined in the class body: StructBuilder<S> is only needed when Info() is
  // first used, and some compilers reject an out-of-line member of a
  // constrained partial specialisation.
  static const StructInfo& Info() {
    static const StructInfo info = [] {
      StructInfo i;
      i.name = S::kStructName;
      StructBuilder<S> b(i);
      S::DescribeFields(b);
      return i;
    }();
    return info;
  }
  static void Describe(FieldInfo& f) {
    f.kind = FieldKind::Struct;
    f.structInfo = &Info();
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static void Describe(FieldInfo& f) {
    FieldInfo element;
    FieldTraits<E>::Describe(element);
    f.kind = FieldKind::Array;
    f.elementKind = element.kind;
    f.refType = element.refType;
    f.structInfo = element.structInfo;
    f.arraySize = [](void* a) { return static_cast<std::vector<E>*>(a)->size(); };
    f.arrayResize = [](void* a, size_t n) { static_cast<std::vector<E>*>(a)->resize(n); };
    f.arrayAt = [](void* a, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(a))[i]; };
  }
};

// Adds fields of owner type C (a component or a plain record) to a list.
template <class C, class Derived>
class FieldAdder {
 public:
  explicit FieldAdder(std::vector<FieldInfo>& fields) : m_Fields(fields) {}

  template <auto Member>
  Derived& Field(const char* name) {
    using T = std::remove_reference_t<decltype(std::declval<C&>().*Member)>;
    FieldInfo f;
    f.name = name;
    FieldTraits<T>::Describe(f);
    f.access = [](void* o) -> void* { return &(Cast(o)->*Member); };
    m_Fields.push_back(std::move(f));
    return static_cast<Derived&>(*this);
  }

  // A string field whose value the loader checks (see FieldInfo::checkString).
  template <auto Member>
  Derived& CheckedField(const char* name, bool (*check)(const std::string&, std::string&)) {
    Field<Member>(name);
    m_Fields.back().checkString = check;
    return static_cast<Derived&>(*this);
  }

  // An int or float field (or a list of them) the loader refuses outside
  // [min, max] (see FieldInfo::minInt, minFloat). A range on any other kind
  // would mean nothing, so it does not compile.
  template <auto Member, class Min, class Max>
  Derived& RangedField(const char* name, Min min, Max max) {
    using T = std::remove_reference_t<decltype(std::declval<C&>().*Member)>;
    using Element = typename RangeElement<T>::type;
    static_assert(std::is_same_v<Element, int> || std::is_same_v<Element, float>,
                  "PF_FIELD_RANGE takes an int or float field (or a list of them)");
    static_assert(std::is_arithmetic_v<Min> && std::is_arithmetic_v<Max>, "a range's limits are numbers");
    Field<Member>(name);
    FieldInfo& f = m_Fields.back();
    if constexpr (std::is_same_v<Element, int>) {
      static_assert(std::is_integral_v<Min> && std::is_integral_v<Max>,
                    "an int field's limits are whole numbers");
      assert(std::in_range<int32_t>(min) && std::in_range<int32_t>(max) &&
             "an int field's limits fit its 32 bits");
      f.minInt = static_cast<int32_t>(min);
      f.maxInt = static_cast<int32_t>(max);
      assert(f.minInt <= f.maxInt && "a range runs from its least value to its greatest");
    } else {
      // Kept as floats: the loader compares the float it stores, so a limit
      // of 0.1 takes a file's 0.1.
      f.minFloat = static_cast<float>(min);
      f.maxFloat = static_cast<float>(max);
      assert(f.minFloat <= f.maxFloat && "a range runs from its least value to its greatest");
    }
    return static_cast<Derived&>(*this);
  }

  template <auto Member>
  Derived& Enum(const char* name, std::initializer_list<const char*> names) {
    using T = std::remove_reference_t<decltype(std::declval<C&>().*Member)>;
    static_assert(std::is_enum_v<T> && sizeof(T) == 4, "enum fields are stored as 32-bit integers");
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::Enum;
    for (const char* n : names) f.enumNames.emplace_back(n);
    f.access = [](void* o) -> void* { return &(Cast(o)->*Member); };
    m_Fields.push_back(std::move(f));
    return static_cast<Derived&>(*this);
  }

 private:
  static C* Cast(void* o) {
    if constexpr (std::is_base_of_v<Component, C>)
      return static_cast<C*>(static_cast<Component*>(o));
    else
      return static_cast<C*>(o);
  }
  std::vector<FieldInfo>& m_Fields;
};

template <class S>
class StructBuilder : public FieldAdder<S, StructBuilder<S>> {
 public:
  using Self = S;
  explicit StructBuilder(StructInfo& info) : FieldAdder<S, StructBuilder<S>>(info.fields), m_Info(info) {}
  // The loader's check of the whole record (see StructInfo::checkRecord).
  StructBuilder& CheckRecord(bool (*check)(const RecordValues&, std::string&, std::string&)) {
    m_Info.checkRecord = check;
    return *this;
  }

 private:
  StructInfo& m_Info;
};

// How an operation's parameter type is written in a binding and read back
// from the argument pointer the binding passes (see MethodInfo).
template <class A>
struct ArgTraits;  // undefined: the parameter type cannot be bound from a scene

#define PF_CONSTANT_ARG(Type, Kind, Stored)                                          \
  template <>                                                                        \
  struct ArgTraits<Type> {                                                           \
    static constexpr CallArgKind kind = CallArgKind::Kind;                           \
    static void Describe(MethodInfo&) {}                                             \
    static Type Read(const void* a) { return Type(*static_cast<const Stored*>(a)); } \
  }
PF_CONSTANT_ARG(bool, Bool, bool);
PF_CONSTANT_ARG(int, Int, int32_t);
PF_CONSTANT_ARG(float, Float, float);
PF_CONSTANT_ARG(std::string, String, std::string);
PF_CONSTANT_ARG(std::string_view, String, std::string);
#undef PF_CONSTANT_ARG

template <NamedEnum E>
struct ArgTraits<E> {
  static constexpr CallArgKind kind = CallArgKind::Enum;
  static void Describe(MethodInfo& m) {
    m.enumNames = &EnumNamesOf<E>().names;
    m.enumType = EnumNamesOf<E>().type;
  }
  static E Read(const void* a) { return static_cast<E>(*static_cast<const int32_t*>(a)); }
};

template <>
struct ArgTraits<SceneObject*> {
  static constexpr CallArgKind kind = CallArgKind::Object;
  static void Describe(MethodInfo&) {}
  static SceneObject* Read(const void* a) {
    return dynamic_cast<SceneObject*>(*static_cast<Object* const*>(a));
  }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct ArgTraits<T*> {
  static constexpr CallArgKind kind = CallArgKind::Component;
  static void Describe(MethodInfo& m) { m.refType = &T::StaticType(); }
  static T* Read(const void* a) { return dynamic_cast<T*>(*static_cast<Object* const*>(a)); }
};

template <class T>
struct ArgTraits<Ref<T>> {
  static constexpr CallArgKind kind = ArgTraits<T*>::kind;
  static void Describe(MethodInfo& m) { ArgTraits<T*>::Describe(m); }
  static Ref<T> Read(const void* a) { return Ref<T>(ArgTraits<T*>::Read(a)); }
};

template <class C>
class TypeBuilder : public FieldAdder<C, TypeBuilder<C>> {
 public:
  explicit TypeBuilder(TypeInfo& info) : FieldAdder<C, TypeBuilder<C>>(info.fields), m_Info(info) {}

  // `isProperty`: the operation sets a property (`IsRainbow = true`); the
  // binding names the property and passes the value.
  template <auto M>
  TypeBuilder& Method(const char* name, bool isProperty = false) {
    MethodInfo m;
    m.name = name;
    m.isProperty = isProperty;
    Bind<M>(m, M);
    m_Info.methods.push_back(std::move(m));
    return *this;
  }

  static const TypeInfo& Build(const char* name, const TypeInfo* base, bool abstract,
                               void (*describe)(TypeBuilder&)) {
    TypeInfo& info = TypeRegistry::Get().Add(name);
    info.base = base;
    if constexpr (!std::is_abstract_v<C>) {
      if (!abstract) info.create = []() -> Component* { return new C(); };
    }
    info.isInstance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
    info.frameHooks = FrameHooksOf();
    TypeBuilder b(info);
    describe(b);
    return info;
  }

 private:
  // A hook C inherits unchanged from Component has the type "pointer to a
  // member of Component"; one that C (or a base between) overrides does not.
  static constexpr uint8_t FrameHooksOf() {
    uint8_t hooks = 0;
    if (!std::is_same_v<decltype(&C::Update), void (Component::*)()>) hooks |= Component::kUpdateHook;
    if (!std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>) hooks |= Component::kLateUpdateHook;
    if (!std::is_same_v<decltype(&C::PhysicsUpdate), void (Component::*)()>)
      hooks |= Component::kPhysicsUpdateHook;
    return hooks;
  }

  // The operation may be C's own or inherited (its pointer then names the
  // base class), const or not, and may return a value, which is dropped.
  template <auto M, class R, class Owner>
  requires std::is_base_of_v<Owner, C>
  static void Bind(MethodInfo& m, R (Owner::*)()) {
    m.arg = CallArgKind::None;
    m.call = [](Component* c, const void*) { (void)(static_cast<C*>(c)->*M)(); };
  }
  template <auto M, class R, class Owner>
  requires std::is_base_of_v<Owner, C>
  static void Bind(MethodInfo& m, R (Owner::*)() const) {
    m.arg = CallArgKind::None;
    m.call = [](Component* c, const void*) { (void)(static_cast<C*>(c)->*M)(); };
  }
  template <auto M, class R, class Owner, class A>
  requires std::is_base_of_v<Owner, C>
  static void Bind(MethodInfo& m, R (Owner::*)(A)) {
    using Traits = ArgTraits<std::remove_cvref_t<A>>;
    m.arg = Traits::kind;
    Traits::Describe(m);
    m.call = [](Component* c, const void* a) { (void)(static_cast<C*>(c)->*M)(Traits::Read(a)); };
  }

  TypeInfo& m_Info;
};

}  // namespace pf

// Registers Type (deriving from Base, itself registered) with the fields and
// operations listed in the body that follows the macro.
#define PF_REGISTER_COMPONENT_IMPL(Type, Base, Abstract)                                                    \
  namespace {                                                                                               \
  struct PfDescribe_##Type {                                                                                \
    using Self = Type;                                                                                      \
    static void Describe(::pf::TypeBuilder<Type>& t);                                                       \
  };                                                                                                        \
  }                                                                                                         \
  const ::pf::TypeInfo& Type::StaticType() {                                                                \
    static const ::pf::TypeInfo& info =                                                                     \
        ::pf::TypeBuilder<Type>::Build(#Type, &Base::StaticType(), Abstract, &PfDescribe_##Type::Describe); \
    return info;                                                                                            \
  }                                                                                                         \
  const ::pf::TypeInfo& Type::GetType() const { return StaticType(); }                                      \
  namespace {                                                                                               \
  [[maybe_unused]] const bool pf_registered_##Type = (Type::StaticType(), true);                            \
  }                                                                                                         \
  void PfDescribe_##Type::Describe([[maybe_unused]] ::pf::TypeBuilder<Type>& t)

#define PF_REGISTER_COMPONENT(Type, Base) PF_REGISTER_COMPONENT_IMPL(Type, Base, false)
// A base type that scene files cannot place by itself (for example Collider).
#define PF_REGISTER_ABSTRACT_COMPONENT(Type, Base) PF_REGISTER_COMPONENT_IMPL(Type, Base, true)

#define PF_FIELD(member) t.template Field<&Self::member>(#member)
// Inside a plain record's DescribeFields(StructBuilder<S>& b).
#define PF_STRUCT_FIELD(member) b.template Field<&std::remove_reference_t<decltype(b)>::Self::member>(#member)
// A string field checked at load by `check(value, why)`.
#define PF_FIELD_CHECKED(member, check) t.template CheckedField<&Self::member>(#member, check)
#define PF_STRUCT_FIELD_CHECKED(member, check) \
  b.template CheckedField<&std::remove_reference_t<decltype(b)>::Self::member>(#member, check)
// An int or float field (or a list of them) refused at load outside
// [min, max]; the component reference shows the range ("float 0 to 1").
#define PF_FIELD_RANGE(member, min, max) t.template RangedField<&Self::member>(#member, min, max)
#define PF_STRUCT_FIELD_RANGE(member, min, max) \
  b.template RangedField<&std::remove_reference_t<decltype(b)>::Self::member>(#member, min, max)
#define PF_ENUM(member, ...) t.template Enum<&Self::member>(#member, {__VA_ARGS__})
#define PF_METHOD(method) t.template Method<&Self::method>(#method)
// A property open to bindings through its setter: `PF_PROPERTY(IsRainbow, SetIsRainbow)`
// lets a binding write {"operation": "IsRainbow", "arg": true}.
#define PF_PROPERTY(name, setter) t.template Method<&Self::setter>(#name, true)
