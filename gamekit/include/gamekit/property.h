// CProperty and CIntProperty: observable integers with a range.
//
// Every change is clamped to the range and announced to the subscribed
// clients, last subscribed first, as OnAdvise(from, -1, value, property):
// the value in wParam and the property itself, pointer-sized, in lParam
// (PropertyFromParam gives it back).
#pragma once

#include <telbor/connector.h>

class CProperty : public CServerConnector {
 public:
  // The message of every announcement.
  static constexpr int kChanged = -1;

  CProperty() = default;

  // ---- virtual operations, in slot order (after the connector's) ----
  ~CProperty() override = default;
  virtual int GetMin() const = 0;
  virtual int GetMax() const = 0;
  virtual int GetInitial() const = 0;
  virtual int GetMark() const = 0;
  virtual int GetValue() const = 0;
  // SetValue(value + delta); a sum beyond the int range stops at its end.
  virtual int AddValue(int delta) = 0;
  // SetValue(initial), then Mark; answers the mark.
  virtual int Reset() = 0;
  // Announces the current value without changing it; answers it.
  virtual int Notify() = 0;
  // Stores the value clamped to the range and announces it; answers it.
  virtual int SetValue(int value) = 0;
  // Stores min, max and initial, then SetValue(value).
  virtual int SetRange(int min, int max, int initial, int value) = 0;
  // mark := value; answers it.
  virtual int Mark() = 0;
};

// The property an announcement came from.
inline CProperty* PropertyFromParam(LPARAM lParam) { return reinterpret_cast<CProperty*>(lParam); }

class CIntProperty : public CProperty {
 public:
  // Range 0 to INT_MAX, value, initial and mark 0.
  CIntProperty();
  // Stores the four as given (the value is not clamped here); mark 0.
  CIntProperty(int min, int max, int initial, int value);

  int GetMin() const override { return min; }
  int GetMax() const override { return max; }
  int GetInitial() const override { return initial; }
  int GetMark() const override { return mark; }
  int GetValue() const override { return value; }
  int AddValue(int delta) override;
  int Reset() override;
  int Notify() override;
  int SetValue(int v) override;
  int SetRange(int min, int max, int initial, int value) override;
  int Mark() override;
  // These store the field and announce nothing.
  virtual void SetInitial(int v) { initial = v; }
  virtual void SetMax(int v) { max = v; }
  virtual void SetMin(int v) { min = v; }

 private:
  void Announce();

  int value;
  int min;
  int max;
  int initial;
  int mark;
};
