// Every class of a library printed once, so that its print code runs under the sanitizers too:
// a program includes this from one of its files and instantiates AcuvanePrintSelf over a table
// of ACUVANE_PRINTABLE(vtkClass) entries, named by AcuvanePrintableName (the class without its
// "vtk", so that `ctest -R <class>` finds the case). Each case makes a fresh object, checks its
// type, and prints it: the text must start with the class name and hold the lines of
// vtkObjectBase (and vtkObject) at the chain's end, which a PrintSelf on the way that does not
// call its superclass's loses.
#ifndef AcuvanePrintSelf_h
#define AcuvanePrintSelf_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

struct AcuvanePrintable
{
  const char* ClassName;
  vtkSmartPointer<vtkObjectBase> (*Make)();
};

inline void PrintTo(const AcuvanePrintable& printable, std::ostream* os)
{
  *os << printable.ClassName;
}

#define ACUVANE_PRINTABLE(Class)                                                                   \
  AcuvanePrintable                                                                                 \
  {                                                                                                \
    #Class, [] { return vtkSmartPointer<vtkObjectBase>::Take(Class::New()); }                     \
  }

inline std::string AcuvanePrintableName(const ::testing::TestParamInfo<AcuvanePrintable>& info)
{
  const std::string name = info.param.ClassName;
  return name.rfind("vtk", 0) == 0 ? name.substr(3) : name;
}

class AcuvanePrintSelf : public ::testing::TestWithParam<AcuvanePrintable>
{
};

TEST_P(AcuvanePrintSelf, PrintsThroughItsWholeChain)
{
  const AcuvanePrintable& printable = this->GetParam();
  vtkSmartPointer<vtkObjectBase> object = printable.Make();
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->GetClassName(), printable.ClassName);
  EXPECT_TRUE(object->IsA(printable.ClassName));
  std::ostringstream out;
  object->Print(out);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind(std::string(printable.ClassName) + " (", 0), 0u) << text;
  EXPECT_NE(text.find("Reference Count: "), std::string::npos)
    << "vtkObjectBase's line is missing: a PrintSelf on the way skips its superclass's\n"
    << text;
  if (vtkObject::SafeDownCast(object))
  {
    EXPECT_NE(text.find("Modified Time: "), std::string::npos)
      << "vtkObject's line is missing: a PrintSelf on the way skips its superclass's\n"
      << text;
  }
}

#endif
