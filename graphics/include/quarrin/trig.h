// Fixed-point trigonometry for arcs, stars and the games' own geometry.
//
// Angles are integers in tenths of a degree (0 to 3599 for a full turn);
// sines, cosines and tangents are integers scaled by 10000. Sine and tangent
// come from constant tables; only GetAngle (through atan2) and GetDistance
// (through sqrt) use floating point.
//
// Two angle conventions meet here:
// - GetArcPoint and GetAngle: angle 0 points down (y grows downwards), 900
//   right, 1800 up, 2700 left; growing angles run counter-clockwise on screen.
// - GetXCoord and GetYCoord: angle 0 points right, 900 down.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

// a mod 3600 in 0..3599.
QUARRIN_API int NormalizeAngle(int a);
// 0 below 900, 1 below 1800, 2 below 2700, else 3 (a is not normalised).
QUARRIN_API int GetQuadrant(int a);
// sin(a) x 10000.
QUARRIN_API int Sine(int a);
// cos(a) x 10000.
QUARRIN_API int Cosine(int a);
// tan(a) x 10000; 0 at 90 and 270 degrees.
QUARRIN_API int Tangent(int a);
// Cosine(a) x r / 10000 and Sine(a) x r / 10000, rounded to the nearest
// integer, halves away from zero.
QUARRIN_API int GetXCoord(int a, int r);
QUARRIN_API int GetYCoord(int a, int r);
// The angle of atan2(a, b) in tenths of a degree, 0..3599: GetAngle(dx, dy)
// is 0 for a vector pointing down and 900 for one pointing right.
QUARRIN_API int GetAngle(int a, int b);
// The distance between the two points, truncated.
QUARRIN_API int GetDistance(int x1, int y1, int x2, int y2);
// The point of the ellipse inscribed in box at angle a (0 its bottom, 900 its
// right end).
QUARRIN_API void GetArcPoint(tagRECT& box, tagPOINT& point, int a);
