// MakeElement answers the element it was given, whatever the place of its
// element part, and null (the element deleted) when it could not be made.
#include <gamekit/make_element.h>

#include <gtest/gtest.h>

namespace {

int gDeleted = 0;

// A first base with its own data puts the element part away from the start.
struct Extra {
  virtual ~Extra() = default;
  int data[3] = {1, 2, 3};
};

class Element : public Extra, public CElement {
 public:
  explicit Element(BOOL ok) : CElement(nullptr, 0, 0), ok(ok) {}
  ~Element() override { gDeleted++; }
  BOOL OnInit() override { return ok && CElement::OnInit(); }

  BOOL ok;
};

TEST(MakeElement, AnswersTheElementItselfOrNullWhenItCouldNotBeMade) {
  gDeleted = 0;
  Element* made = new Element(TRUE);
  ASSERT_NE(static_cast<void*>(static_cast<CElement*>(made)), static_cast<void*>(made));
  EXPECT_EQ(MakeElement(made), made);
  EXPECT_EQ(made->data[2], 3);
  delete made;
  EXPECT_EQ(gDeleted, 1);

  EXPECT_EQ(MakeElement(new Element(FALSE)), nullptr);
  EXPECT_EQ(gDeleted, 2) << "the element whose OnInit failed is deleted";

  EXPECT_EQ(MakeElement(static_cast<Element*>(nullptr)), nullptr) << "an allocation that answered null";
}

}  // namespace
