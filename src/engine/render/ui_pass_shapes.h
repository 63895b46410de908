#pragma once
// The UI pass's image shapes, as GLSL signed-distance functions. Every shape
// is exact (or a close bound) in its own units, so the pass's anti-aliasing
// of one pixel at the edge keeps it crisp at any size.
//
// A face lives in a unit disc (y up, radius 1). Its parts are laid out once
// here; the pixel tests sample the same places:
//   eyes   centred at (±0.35, 0.25), about 0.13 across each way
//   mouth  around (0, −0.4)
//   brows  from (±0.55, …) outside to (±0.17, …) inside, between y 0.45 and 0.56
//   tear   a drop under the left eye, its round end at (−0.38, 0)
//   sweat  a drop at the right temple, its round end at (0.70, 0.40)
//   blush  ovals on the cheeks at (±0.58, −0.12)

namespace pf::ui_shapes {

inline constexpr const char* kShapeFunctions = R"(
float box(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float star(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float dot2(vec2 v) { return dot(v, v); }
float heart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  return sqrt(min(dot2(p - vec2(0.0, 1.0)), dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}
float segment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
// A drop: a round end of radius r1 at p = 0 narrowing to r2 at height h.
float drop(vec2 p, float r1, float r2, float h) {
  p.x = abs(p.x);
  float b = (r1 - r2) / h;
  float a = sqrt(1.0 - b * b);
  float k = dot(p, vec2(-b, a));
  if (k < 0.0) return length(p) - r1;
  if (k > a * h) return length(p - vec2(0.0, h)) - r2;
  return dot(p, vec2(a, b)) - r1;
}
// A lightning bolt filling the square [-1, 1]².
float bolt(vec2 p) {
  const int N = 6;
  vec2 v[N] = vec2[N](vec2(0.3, 1.0), vec2(-0.6, -0.12), vec2(-0.06, -0.12), vec2(-0.3, -1.0),
                      vec2(0.6, 0.14), vec2(0.06, 0.14));
  float d = dot(p - v[0], p - v[0]);
  float s = 1.0;
  for (int i = 0, j = N - 1; i < N; j = i, i++) {
    vec2 e = v[j] - v[i];
    vec2 w = p - v[i];
    vec2 b = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    d = min(d, dot(b, b));
    bvec3 c = bvec3(p.y >= v[i].y, p.y < v[j].y, e.x * w.y > e.y * w.x);
    if (all(c) || all(not(c))) s *= -1.0;
  }
  return s * sqrt(d);
}

// Paints a feature of distance f (face units) over c.
vec3 paint(vec3 c, vec3 ink, float f, float aa) { return mix(c, ink, clamp(0.5 - f / aa, 0.0, 1.0)); }

float eyeShape(vec2 e, int eyes) {
  if (eyes == 1) return max(abs(length(e + vec2(0.0, 0.06)) - 0.13) - 0.045, -(e.y + 0.06));
  if (eyes == 2) return heart(e / 0.24 + vec2(0.0, 0.5)) * 0.24;
  if (eyes == 3) return star(e / 0.19, 0.95, 0.45) * 0.19;
  if (eyes == 4)
    return min(segment(e, vec2(-0.11, -0.11), vec2(0.11, 0.11)), segment(e, vec2(-0.11, 0.11), vec2(0.11, -0.11))) -
           0.045;
  return length(e) - 0.13;
}
float mouthShape(vec2 q, int mouth) {
  if (mouth == 1) return max(abs(length(q - vec2(0.0, -0.9)) - 0.5) - 0.07, -(q.y + 0.75));
  if (mouth == 2) return (length((q - vec2(0.0, -0.4)) / vec2(0.28, 0.2)) - 1.0) * 0.2;
  if (mouth == 3) return segment(q, vec2(-0.28, -0.42), vec2(0.28, -0.42)) - 0.05;
  if (mouth == 4) {
    // Two waves across; the crests stay rounder than the stroke is thick.
    const float k = 19.04;
    float y = -0.42 + 0.05 * sin(k * q.x);
    float slope = 0.05 * k * cos(k * q.x);
    return max(abs(q.y - y) / sqrt(1.0 + slope * slope) - 0.04, abs(q.x) - 0.33);
  }
  if (mouth == 5) return abs(length(q - vec2(0.06, -0.4)) - 0.09) - 0.04;
  return max(abs(length(q - vec2(0.0, 0.05)) - 0.5) - 0.07, q.y + 0.1);
}
float browShape(vec2 q, int brows) {
  vec2 b = vec2(abs(q.x), q.y);
  if (brows == 1) return segment(b, vec2(0.55, 0.56), vec2(0.17, 0.45)) - 0.04;
  return segment(b, vec2(0.55, 0.45), vec2(0.17, 0.56)) - 0.04;
}

// A face in the unit disc: returns the colour at q and widens d (the disc's
// distance) by the drops, which may reach past the rim. aa: face units per pixel.
vec3 face(vec2 q, vec3 skin, int eyes, int mouth, int brows, int extras, float aa, inout float d) {
  vec3 c = skin;
  vec3 ink = skin * 0.25;
  if ((extras & 4) != 0) {
    vec2 b = vec2(abs(q.x), q.y) - vec2(0.58, -0.12);
    c = paint(c, mix(skin, vec3(1.0, 0.45, 0.58), 0.85), (length(b / vec2(0.16, 0.09)) - 1.0) * 0.09, aa);
  }
  c = paint(c, ink, mouthShape(q, mouth), aa);
  vec3 eyeInk = eyes == 2 ? vec3(0.92, 0.16, 0.32) : eyes == 3 ? vec3(1.0, 0.56, 0.08) : ink;
  c = paint(c, eyeInk, eyeShape(vec2(abs(q.x), q.y) - vec2(0.35, 0.25), eyes), aa);
  if (brows != 0) c = paint(c, ink, browShape(q, brows), aa);
  const vec3 blue = vec3(0.32, 0.68, 1.0);
  if ((extras & 1) != 0) {
    float t = drop(q - vec2(-0.38, 0.0), 0.09, 0.015, 0.15);
    c = paint(c, blue, t, aa);
    d = min(d, t);
  }
  if ((extras & 2) != 0) {
    float s = drop(q - vec2(0.7, 0.4), 0.09, 0.015, 0.17);
    c = paint(c, blue, s, aa);
    d = min(d, s);
  }
  return c;
}
)";

}  // namespace pf::ui_shapes
