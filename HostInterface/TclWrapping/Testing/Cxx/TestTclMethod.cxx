// The entries that vtkTclMethod.h makes from names and C++ types: their declarations must read
// exactly as the hand-written tables always have, and their calls must reach the accessors.
#include "AcuvaneTclInterp.h"
#include "vtkTclTestWidget.h"

#include "vtkTclMethod.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <tcl.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
using W = vtkTclTestWidget;

std::vector<vtkTclMethodEntry> HelperEntries()
{
  return vtkTclMethodTable({
    vtkTclMethod<W>("Fail", &W::Fail),
    vtkTclProperty<W>("Count", &W::GetCount, &W::SetCount),
    vtkTclProperty<W>("Scale", &W::SetScale, &W::GetScale),
    vtkTclProperty<W>("Enabled", &W::GetEnabled, &W::SetEnabled),
    vtkTclProperty<W>("Label", &W::GetLabel, &W::SetLabel),
    vtkTclProperty<W>("Partner", &W::GetPartner, &W::SetPartner, "partner"),
    vtkTclVectorProperty<W, 3>("Point", &W::GetPoint, &W::SetPoint),
  });
}

struct ExpectedEntry
{
  const char* Name;
  int ArgumentCount;
  std::vector<std::string> ArgumentTypes;
  const char* Declaration;
};

class TclMethod : public AcuvaneTclTest
{
protected:

  // Calls the entry of that name (the later ones of the name by `occurrence`) with the given
  // script words; the interpreter result.
  std::string Call(const std::string& name, std::vector<std::string> words, int occurrence = 0)
  {
    std::vector<char*> argv;
    for (std::string& word : words)
    {
      argv.push_back(&word[0]);
    }
    for (const vtkTclMethodEntry& entry : this->Entries)
    {
      if (entry.Name == name && occurrence-- == 0)
      {
        EXPECT_EQ(entry.Call(this->Widget, this->Interp, argv.data()), TCL_OK) << name;
        return Tcl_GetStringResult(this->Interp);
      }
    }
    ADD_FAILURE() << "no entry " << name;
    return std::string();
  }

  vtkNew<W> Widget;
  const std::vector<vtkTclMethodEntry> Entries = HelperEntries();
};
}

TEST_F(TclMethod, DeclarationsFollowFromNamesAndTypes)
{
  const ExpectedEntry expected[] = {
    { "Fail", 0, {}, "void Fail ();" },
    // A property's entries come in the order its accessors are passed.
    { "GetCount", 0, {}, "int GetCount ();" },
    { "SetCount", 1, { "int" }, "void SetCount (int );" },
    { "SetScale", 1, { "float" }, "void SetScale (double );" },
    { "GetScale", 0, {}, "double GetScale ();" },
    { "GetEnabled", 0, {}, "bool GetEnabled ();" },
    { "SetEnabled", 1, { "bool" }, "void SetEnabled (bool );" },
    // The setter is spelled with the getter's type.
    { "GetLabel", 0, {}, "char *GetLabel ();" },
    { "SetLabel", 1, { "string" }, "void SetLabel (char *);" },
    { "GetPartner", 0, {}, "vtkTclTestWidget *GetPartner ();" },
    { "SetPartner", 1, { "vtkTclTestWidget" }, "void SetPartner (vtkTclTestWidget *partner);" },
    // Getter, the N-word setter and its array form, which is one element of the type list.
    { "GetPoint", 0, {}, "double  *GetPoint ();" },
    { "SetPoint", 3, { "float", "float", "float" }, "void SetPoint (double , double , double );" },
    { "SetPoint", 3, { "float float float" }, "void SetPoint (double  a\\[3\\]);" },
  };
  ASSERT_EQ(this->Entries.size(), std::size(expected));
  for (std::size_t i = 0; i < this->Entries.size(); ++i)
  {
    const vtkTclMethodEntry& entry = this->Entries[i];
    EXPECT_EQ(entry.Name, expected[i].Name) << "entry " << i;
    EXPECT_EQ(entry.ArgumentCount, expected[i].ArgumentCount) << entry.Name;
    EXPECT_EQ(entry.ArgumentTypes, expected[i].ArgumentTypes) << entry.Name;
    EXPECT_EQ(entry.Declaration, expected[i].Declaration) << entry.Name;
    EXPECT_EQ(entry.Documentation, "") << entry.Name;
  }
}

TEST_F(TclMethod, EntriesCallTheirAccessors)
{
  this->Call("SetCount", { "7" });
  EXPECT_EQ(this->Widget->GetCount(), 7);
  EXPECT_EQ(this->Call("GetCount", {}), "7");
  this->Call("SetScale", { "0.25" });
  EXPECT_EQ(this->Call("GetScale", {}), "0.25");
  this->Call("SetLabel", { "a [b] $c" });
  EXPECT_STREQ(this->Widget->GetLabel(), "a [b] $c");
  EXPECT_EQ(this->Call("GetLabel", {}), "a [b] $c");

  this->Call("SetPoint", { "1", "2", "3" });
  EXPECT_EQ(this->Call("GetPoint", {}), " 1.0 2.0 3.0");
  this->Call("SetPoint", { "4", "-5", "6.5" }, 1);
  EXPECT_EQ(this->Widget->GetPoint()[1], -5.0);
  EXPECT_EQ(this->Call("GetPoint", {}), " 4.0 -5.0 6.5");
}
