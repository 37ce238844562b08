// Properties and the property array: clamping, announcements, forwarding.
#include <gamekit/property_array.h>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One announcement as a listener received it; who tells the listeners apart when several share a
// log.
struct Heard {
  int who;
  int value;
  CProperty* property;
};

// Writes what it hears into a log it does not own, so the log must outlive the listener.
class Listener : public CClientConnector {
 public:
  Listener(int who, std::vector<Heard>* log) : who(who), log(log) {}
  void OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) override {
    EXPECT_EQ(msg, CProperty::kChanged);
    // The value goes through INT_PTR to int, which keeps the sign: -42 arrives as -42 and not as a
    // large positive number.
    log->push_back({who, int(INT_PTR(wParam)), PropertyFromParam(lParam)});
  }
  int who;
  std::vector<Heard>* log;
};

// A property that counts its deletions.
class CountedProperty : public CIntProperty {
 public:
  // The counter belongs to the test and must outlive the property, since the destructor writes to
  // it.
  CountedProperty(int value, int* deleted) : CIntProperty(0, 100, value, value), deleted(deleted) {}
  ~CountedProperty() override { ++*deleted; }
  int* deleted;
};

struct SetCase {
  const char* name;
  int min, max, value;  // the property
  bool add;             // AddValue(arg) instead of SetValue(arg)
  int arg;
  int stored;  // answered, stored and announced
};

// The range is applied before the value is stored, so the answer, the stored value and the
// announcement agree. Adding 30 to 5 gives 35 and is held at 10. INT_MAX - 5 plus 100 does not fit
// an int, so the sum has to stop at the limit instead of wrapping round to a negative value.
TEST(Property, ChangesAreClampedAndTheStoredValueIsAnnounced) {
  const SetCase cases[] = {
      {"below min", 0, 10, 5, false, -5, 0},
      {"at min", 0, 10, 5, false, 0, 0},
      {"above max", 0, 10, 5, false, 15, 10},
      {"inside", 0, 10, 5, false, 7, 7},
      {"add inside", 0, 10, 5, true, 3, 8},
      {"add past max", 0, 10, 5, true, 30, 10},
      {"add saturates high", INT_MIN, INT_MAX, INT_MAX - 5, true, 100, INT_MAX},
      {"add saturates low", INT_MIN, INT_MAX, INT_MIN + 5, true, -100, INT_MIN},
      {"negative value travels whole", -50, 50, 0, false, -42, -42},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Heard> log;
    CIntProperty p(c.min, c.max, 0, c.value);
    Listener l(1, &log);
    p.SetAdvise(&l);
    int answer = c.add ? p.AddValue(c.arg) : p.SetValue(c.arg);
    EXPECT_EQ(answer, c.stored);
    EXPECT_EQ(p.GetValue(), c.stored);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value, c.stored);
    EXPECT_EQ(log[0].property, &p);
  }
}

// Four calls announce: SetValue gives 70, Reset 20, Notify 20 and SetRange 30, its 99 being held
// at the new maximum. Mark copies the value without announcing, so it leaves no entry in the log.
TEST(Property, ResetMarkNotifyAndRange) {
  std::vector<Heard> log;
  CIntProperty p(0, 100, 20, 20);
  Listener l(1, &log);
  p.SetAdvise(&l);
  p.SetValue(70);
  EXPECT_EQ(p.GetMark(), 0);
  EXPECT_EQ(p.Mark(), 70);
  EXPECT_EQ(p.Reset(), 20);  // back to the initial value, which becomes the mark
  EXPECT_EQ(p.GetValue(), 20);
  EXPECT_EQ(p.GetMark(), 20);
  EXPECT_EQ(p.Notify(), 20);
  EXPECT_EQ(p.SetRange(10, 30, 15, 99), 30);
  EXPECT_EQ(p.GetMin(), 10);
  EXPECT_EQ(p.GetMax(), 30);
  EXPECT_EQ(p.GetInitial(), 15);
  std::vector<int> values;
  for (const Heard& h : log) values.push_back(h.value);
  EXPECT_EQ(values, (std::vector<int>{70, 20, 20, 30}));
  // The quiet setters announce nothing.
  p.SetMin(0);
  p.SetMax(50);
  p.SetInitial(5);
  EXPECT_EQ(log.size(), 4u);
  CIntProperty defaults;
  EXPECT_EQ(defaults.GetMin(), 0);
  EXPECT_EQ(defaults.GetMax(), INT_MAX);
}

// Subscribers are called in the reverse of the order they joined, so code that depends on who
// hears first must subscribe last.
TEST(Property, TheLastSubscriberHearsFirst) {
  std::vector<Heard> log;
  CIntProperty p;
  Listener a(1, &log), b(2, &log), c(3, &log);
  p.SetAdvise(&a);
  p.SetAdvise(&b);
  p.SetAdvise(&c);
  p.SetValue(4);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].who, 3);
  EXPECT_EQ(log[1].who, 2);
  EXPECT_EQ(log[2].who, 1);
}

// Three properties with the values 10, 20 and 30, each reporting to one listener. The array owns
// them and props just points at them. The array is declared after the listener and the log, so it
// is destroyed first, while both still exist.
class PropertyArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      props[i] = new CIntProperty(0, 100, 10 * (i + 1), 10 * (i + 1));
      array.Add(props[i]);
      props[i]->SetAdvise(&listener);
    }
  }
  std::vector<Heard> log;
  Listener listener{0, &log};
  CPropertyArray array{3};
  CProperty* props[3] = {};
};

// Two kinds of answer: SetValue, AddValue and Mark give 0 when sent to all, while Reset, Notify
// and SetRange give the last property's result. Reset therefore answers 30, the third initial
// value, and SetRange turns 45 into 40 for all three, which makes AddValue(0, -3) answer 37.
TEST_F(PropertyArrayTest, MinusOneForwardsToEveryPropertyInOrder) {
  EXPECT_EQ(array.SetValue(CPropertyArray::kAll, 50), 0);
  for (CProperty* p : props) EXPECT_EQ(p->GetValue(), 50);
  EXPECT_EQ(array.AddValue(-1, 5), 0);
  EXPECT_EQ(array.Mark(-1), 0);
  for (CProperty* p : props) EXPECT_EQ(p->GetMark(), 55);
  // Drops the announcements of the calls above, so the log holds just those of Reset.
  log.clear();
  EXPECT_EQ(array.Reset(-1), 30);  // the last one's result
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].property, props[0]);
  EXPECT_EQ(log[2].property, props[2]);
  EXPECT_EQ(array.GetValue(1), 20);
  EXPECT_EQ(array.Notify(-1), 30);
  EXPECT_EQ(array.SetRange(-1, 0, 40, 1, 45), 40);
  EXPECT_EQ(array.Notify(1), 40);
  EXPECT_EQ(array.AddValue(0, -3), 37);
}

// The indices leave out -1 because it addresses all properties. An answer of 0 can also be a real
// value, so the empty log is what shows that nothing was changed.
TEST_F(PropertyArrayTest, IndicesOutsideTheArrayAnswerTheirFixedValues) {
  for (int index : {3, 4, -2}) {
    SCOPED_TRACE(index);
    log.clear();
    EXPECT_EQ(array.GetInitial(index), 0);
    EXPECT_EQ(array.GetMax(index), 0);
    EXPECT_EQ(array.GetMin(index), 0);
    EXPECT_EQ(array.GetMark(index), 0);
    EXPECT_EQ(array.GetValue(index), 0);
    EXPECT_EQ(array.GetAt(index), nullptr);
    EXPECT_EQ(array.Notify(index), -1);
    EXPECT_EQ(array.Reset(index), -1);
    EXPECT_EQ(array.SetRange(index, 0, 1, 0, 0), -1);
    EXPECT_EQ(array.AddValue(index, 1), 0);
    EXPECT_EQ(array.SetValue(index, 1), 0);
    EXPECT_EQ(array.Mark(index), 0);
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(array.IndexOf(props[2]), 2);
  CIntProperty stranger;
  EXPECT_EQ(array.IndexOf(&stranger), -1);
  EXPECT_FALSE(array.Remove(&stranger));
}

// With no property to answer, the -1 of Notify, Reset and SetRange remains, while SetValue gives
// its usual 0.
TEST(PropertyArray, NotifyAllOnAnEmptyArrayAnswersMinusOne) {
  CPropertyArray array(0);
  EXPECT_EQ(array.Notify(-1), -1);
  EXPECT_EQ(array.Reset(-1), -1);
  EXPECT_EQ(array.SetRange(-1, 0, 1, 0, 0), -1);
  EXPECT_EQ(array.SetValue(-1, 3), 0);
}

// Add and SetAt hand a property to the array; the removing calls hand it back without deleting it.
// The array goes from a, b, c to a, c, then to c, then to nothing. Adding a again makes it the one
// property the array's destructor deletes, so b and c are left for the test to delete.
TEST(PropertyArray, RemovingKeepsThePropertiesAndTheArrayDeletesWhatItHolds) {
  int deleted = 0;
  CountedProperty* a = new CountedProperty(1, &deleted);
  CountedProperty* b = new CountedProperty(2, &deleted);
  CountedProperty* c = new CountedProperty(3, &deleted);
  {
    CPropertyArray array(2);
    EXPECT_EQ(array.Add(a), 0);
    EXPECT_EQ(array.Add(c), 1);
    EXPECT_EQ(array.SetAt(1, b), 1);  // inserted before c
    EXPECT_EQ(array.GetAt(2), c);
    // The answer 0 could also be a valid index, so the count that follows confirms that b was not
    // inserted a second time.
    EXPECT_EQ(array.SetAt(10, b), 0);  // beyond the capacity: refused
    EXPECT_EQ(array.GetCount(), 3u);
    EXPECT_TRUE(array.Remove(b));
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(array.GetAt(0), c);
    array.RemoveAll();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(deleted, 0);
    array.Add(a);
  }
  EXPECT_EQ(deleted, 1);  // a went with the array
  delete b;
  delete c;
}

}  // namespace
