/*
 * Holds an integer within a range and announces it to its listener whenever it is set, even if the
 * value stays the same; AddValue, Reset and SetRange all go through SetValue, so they limit and
 * announce too.
 */
#include <gamekit/property.h>

#include <climits>

CIntProperty::CIntProperty() : value(0), min(0), max(INT_MAX), initial(0), mark(0) {}

CIntProperty::CIntProperty(int min, int max, int initial, int value)
    : value(value), min(min), max(max), initial(initial), mark(0) {}

void CIntProperty::Announce() {
  Advise(UINT(kChanged), WPARAM(INT_PTR(value)), reinterpret_cast<LPARAM>(static_cast<CProperty*>(this)));
}

int CIntProperty::SetValue(int v) {
  if (v <= min)
    value = min;
  else if (v >= max)
    value = max;
  else
    value = v;
  Announce();
  return value;
}

int CIntProperty::AddValue(int delta) {
  // Summed in a wider type, so a large delta stops at the int limits instead of wrapping round.
  long long sum = (long long)value + delta;
  if (sum > INT_MAX) sum = INT_MAX;
  if (sum < INT_MIN) sum = INT_MIN;
  return SetValue(int(sum));
}

int CIntProperty::Reset() {
  SetValue(initial);
  return Mark();
}

int CIntProperty::Notify() {
  Announce();
  return value;
}

int CIntProperty::SetRange(int newMin, int newMax, int newInitial, int v) {
  min = newMin;
  max = newMax;
  initial = newInitial;
  return SetValue(v);
}

int CIntProperty::Mark() {
  mark = value;
  return mark;
}
