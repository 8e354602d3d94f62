/*
 * Tests the properties and event handling shared by scene nodes, through a minimal subclass
 * defined here. Attributes are written as escaped text and read back from a null-terminated array
 * of name and value pairs. Modified events can be held back, singly or in nested blocks, and
 * several changes then end in a single event. Copying carries over the properties but leaves the
 * target's ID alone.
 */
#include "AcuvaneTestSupport.h"
#include "vtkSCNXNode.h"

#include <vtkObjectFactory.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
// Adds no state of its own, just the factory method and the tag name, so what the tests see is the
// behaviour of vtkSCNXNode.
class vtkTestPlainNode : public vtkSCNXNode
{
public:
  static vtkTestPlainNode* New();
  vtkTypeMacro(vtkTestPlainNode, vtkSCNXNode);
  // Returns a new object whose reference belongs to the caller.
  vtkSCNXNode* CreateNodeInstance() override { return vtkTestPlainNode::New(); }
  const char* GetNodeTagName() override { return "TestPlain"; }

protected:
  vtkTestPlainNode() = default;
  ~vtkTestPlainNode() override = default;
};
// Defines the New() declared in the class.
vtkStandardNewMacro(vtkTestPlainNode);
}

TEST(SCNXNode, Defaults)
{
  vtkNew<vtkTestPlainNode> node;
  EXPECT_EQ(node->GetID(), nullptr);
  EXPECT_EQ(node->GetName(), nullptr);
  EXPECT_EQ(node->GetDescription(), nullptr);
  EXPECT_EQ(node->GetHideFromEditors(), 0);
  EXPECT_EQ(node->GetDisableModifiedEvent(), 0);
  EXPECT_EQ(node->GetScene(), nullptr);
  EXPECT_NE(node->GetSCNXObserverManager(), nullptr);
}

TEST(SCNXNode, WritesClosedEscapedAttributeLines)
{
  vtkNew<vtkTestPlainNode> node;
  node->SetID("vtkTestPlainNode1");
  node->SetName("a \"b\" <c> & d");
  node->SetDescription("line1\nline2\ttab");
  node->HideFromEditorsOn();
  std::ostringstream out;
  node->WriteXML(out, 4);
  // Each line: indent (4), one space, name="value", one space, line feed.
  const std::string expected =
    "     id=\"vtkTestPlainNode1\" \n"
    "     name=\"a &quot;b&quot; &lt;c&gt; &amp; d\" \n"
    "     description=\"line1&#10;line2&#9;tab\" \n"
    "     hideFromEditors=\"1\" \n";
  EXPECT_EQ(out.str(), expected);
}

TEST(SCNXNode, EscapeKeepsUnicodeAndRepairsOtherText)
{
  struct Case
  {
    const char* Text;
    const char* Escaped;
  };
  // Bytes that do not form valid UTF-8 are converted one at a time as Latin-1: E9 becomes C3 A9,
  // and the surrogate ED A0 80 becomes three two-byte characters. The literal "a\x01" "b" is split
  // because b is a hex digit and would otherwise join the escape. The apostrophe stays, as the
  // attributes are enclosed in double quotes.
  const Case cases[] = {
    { "plain", "plain" },
    { "\xC3\x84rztin \xE8\x82\x9D", "\xC3\x84rztin \xE8\x82\x9D" }, // UTF-8 kept as it is
    { "caf\xE9", "caf\xC3\xA9" },                 // a Latin-1 byte becomes its UTF-8 form
    { "a\x01" "b", "ab" },                        // not representable in XML 1.0: dropped
    { "\xC3", "\xC3\x83" },                       // a sequence cut short is Latin-1 too
    { "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80" }, // a UTF-16 surrogate is not UTF-8
    { "'&'", "'&amp;'" },
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(vtkSCNXNode::XMLAttributeEscape(c.Text), c.Escaped) << "text: " << c.Text;
  }
  // Null is accepted and gives an empty string.
  EXPECT_EQ(vtkSCNXNode::XMLAttributeEscape(nullptr), "");
}

TEST(SCNXNode, ReadsItsOwnAttributesAndIgnoresOthers)
{
  vtkNew<vtkTestPlainNode> node;
  // Set to 1 beforehand, so that a value that does not parse can be told apart from one read as 0.
  node->SetHideFromEditors(1);
  const char* atts[] = { "id", "vtkTestPlainNode7", "name", "Liver", "description", "",
    "unknown", "x", "hideFromEditors", "not a number", nullptr };
  node->ReadXMLAttributes(atts);
  EXPECT_STREQ(node->GetID(), "vtkTestPlainNode7");
  EXPECT_STREQ(node->GetName(), "Liver");
  // An empty attribute is stored as an empty string, not as the null of a description that was not
  // set.
  EXPECT_STREQ(node->GetDescription(), "");
  EXPECT_EQ(node->GetHideFromEditors(), 1) << "a value that does not parse keeps the flag";

  const char* hide[] = { "hideFromEditors", "0", nullptr };
  node->ReadXMLAttributes(hide);
  EXPECT_EQ(node->GetHideFromEditors(), 0);
  // A null array must be tolerated; there is nothing to check but that the call returns.
  node->ReadXMLAttributes(nullptr);
}

TEST(SCNXNode, ReadingRaisesOneModifiedEvent)
{
  vtkNew<vtkTestPlainNode> node;
  AcuvaneEventCounter modified(node);
  const char* atts[] = { "name", "n", "description", "d", "hideFromEditors", "1", nullptr };
  node->ReadXMLAttributes(atts);
  // Three properties change, but the read holds their events back and reports them together.
  EXPECT_EQ(modified.Count, 1);
}

TEST(SCNXNode, CopyTakesPropertiesButNotTheID)
{
  vtkNew<vtkTestPlainNode> source;
  source->SetID("vtkTestPlainNode1");
  source->SetName("Target");
  source->SetDescription("planned");
  source->SetHideFromEditors(1);
  vtkNew<vtkTestPlainNode> copy;
  copy->SetID("vtkTestPlainNode2");
  copy->Copy(source);
  EXPECT_STREQ(copy->GetID(), "vtkTestPlainNode2");
  EXPECT_STREQ(copy->GetName(), "Target");
  EXPECT_STREQ(copy->GetDescription(), "planned");
  EXPECT_EQ(copy->GetHideFromEditors(), 1);
  // Copying from null must leave the node as it was.
  copy->Copy(nullptr);
  EXPECT_STREQ(copy->GetName(), "Target");
}

TEST(SCNXNode, DisabledModifiedEventIsHeldBackThenRaisedOnce)
{
  vtkNew<vtkTestPlainNode> node;
  AcuvaneEventCounter modified(node);
  node->SetDisableModifiedEvent(1);
  // Taken while events are held back, to show that only the event waits: code that compares time
  // stamps still notices the change.
  const vtkMTimeType before = node->GetMTime();
  node->SetName("a");
  node->SetName("b");
  EXPECT_EQ(modified.Count, 0);
  EXPECT_GT(node->GetMTime(), before) << "the time stamp still moves";
  node->SetDisableModifiedEvent(0);
  EXPECT_EQ(modified.Count, 1);
  node->SetDisableModifiedEvent(1);
  node->SetDisableModifiedEvent(0);
  EXPECT_EQ(modified.Count, 1) << "nothing held back, nothing raised";
}

TEST(SCNXNode, StartModifyNests)
{
  vtkNew<vtkTestPlainNode> node;
  AcuvaneEventCounter modified(node);
  // Each StartModify returns a value that goes to the EndModify of the same block, inner block
  // first. Swapping the two would raise the event too early.
  const int outer = node->StartModify();
  const int inner = node->StartModify();
  node->SetName("x");
  node->EndModify(inner);
  EXPECT_EQ(modified.Count, 0) << "the outer block still holds the event";
  node->EndModify(outer);
  EXPECT_EQ(modified.Count, 1);
}

TEST(SCNXNode, PrintSelfShowsTheBaseProperties)
{
  vtkNew<vtkTestPlainNode> node;
  node->SetID("vtkTestPlainNode3");
  node->SetName("Entry");
  std::ostringstream out;
  node->Print(out);
  EXPECT_NE(out.str().find("ID: vtkTestPlainNode3"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Name: Entry"), std::string::npos) << out.str();
  // A property that is null is printed as "(none)" instead of being passed to the stream.
  EXPECT_NE(out.str().find("Description: (none)"), std::string::npos) << out.str();
}
