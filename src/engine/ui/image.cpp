/*
 * Registers the fields of the image and of its face, and cuts the drawn rect down to the filled
 * part.
 */
#include "core/fields/type_builder.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(Image, Component) {
  PF_FIELD(color);
  PF_ENUM(shape, "Rect", "RoundedRect", "Circle", "Star", "Heart", "Face", "Drop", "Bolt");
  PF_FIELD(cornerRadius);
  PF_ENUM(fillMethod, "None", "Horizontal");
  PF_FIELD(fillAmount);
  PF_FIELD(raycastTarget);
  PF_FIELD(face);
}

void FaceExpression::DescribeFields(StructBuilder<FaceExpression>& b) {
  b.Enum<&FaceExpression::eyes>("eyes", {"Dot", "Arc", "Heart", "Star", "Cross"});
  b.Enum<&FaceExpression::mouth>("mouth", {"Smile", "Frown", "Open", "Flat", "Wavy", "Kiss"});
  b.Enum<&FaceExpression::brows>("brows", {"None", "Angry", "Worried"});
  PF_STRUCT_FIELD(tear);
  PF_STRUCT_FIELD(sweat);
  PF_STRUCT_FIELD(blush);
}

// Only the width shrinks, so the left edge stays: {10, 0, 200, 20} at a fillAmount of 0.25 gives
// {10, 0, 50, 20}, and an amount of 2 counts as 1.
Vec4 Image::FilledRect(Vec4 rect) const {
  if (fillMethod != FillMethod::Horizontal) return rect;
  // NaN (a bad value from a data file) reads as empty rather than poisoning the draw.
  float f = fillAmount >= 0 ? (fillAmount <= 1 ? fillAmount : 1) : 0;
  rect.z *= f;
  return rect;
}

}  // namespace pf
