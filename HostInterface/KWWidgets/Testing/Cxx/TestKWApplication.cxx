/*
 * Tests the application object: its registry on disk, its two ways of running Tcl, and its use of
 * an interpreter made elsewhere. The registry tests check through a second application or the file
 * itself, so a value kept only in memory would not pass. The last test does without the fixture
 * because it brings its own interpreter.
 */
#include "AcuvaneTclInterp.h"
#include "KWTestFixture.h"

#include <tk.h>

#include <fstream>

TEST_F(KWTest, RegistryValueSurvivesANewApplication)
{
  // Texts a path can hold, including the ones a line format could trip on.
  const std::vector<std::string> values = { "/data/patient one/ct", "C:\\scans\\a b",
    "line\nbreak", "tail\\", "x=y", "" };
  for (size_t i = 0; i < values.size(); ++i)
  {
    std::string key = "Key" + std::to_string(i);
    EXPECT_EQ(this->App->SetRegistryValue(key.c_str(), values[i].c_str()), 1);
  }
  EXPECT_EQ(this->App->SetRegistryValue("OpenPath", "/first"), 1);
  EXPECT_EQ(this->App->SetRegistryValue("OpenPath", "/second"), 1);

  // Needs no setup to find the same registry: the fixture's XDG_CONFIG_HOME still points at the
  // temporary folder.
  vtkNew<vtkKWApplication> other;
  for (size_t i = 0; i < values.size(); ++i)
  {
    std::string key = "Key" + std::to_string(i);
    EXPECT_TRUE(other->HasRegistryValue(key.c_str())) << key;
    EXPECT_EQ(other->GetRegistryValue(key.c_str()), values[i]) << key;
  }
  EXPECT_EQ(other->GetRegistryValue("OpenPath"), "/second");
  EXPECT_EQ(other->GetRegistryValue("Missing"), "");
  EXPECT_FALSE(other->HasRegistryValue("Missing"));
  EXPECT_EQ(vtkKWApplication::GetRegistryFileName(), this->TempDir.Path + "/lumora/registry");

  // Deleted through one application and checked through the other, so neither may answer from a
  // stale copy.
  EXPECT_EQ(other->DeleteRegistryValue("Key0"), 1);
  EXPECT_FALSE(this->App->HasRegistryValue("Key0"));
}

TEST_F(KWTest, RegistryRefusesKeysThatWouldBreakTheFile)
{
  for (const char* key : { "", "a=b", "a\nb" })
  {
    EXPECT_EQ(this->App->SetRegistryValue(key, "v"), 0) << key;
  }
  EXPECT_EQ(this->App->SetRegistryValue(nullptr, "v"), 0);
  std::ifstream in(vtkKWApplication::GetRegistryFileName().c_str());
  EXPECT_FALSE(in.good()) << "nothing should have been written";
}

TEST_F(KWTest, ScriptFormatsOurNamesAndEvalWordsPassesTextUnparsed)
{
  EXPECT_STREQ(this->App->Script("expr {%d + %d}", 2, 3), "5");
  // If the text were parsed as Tcl, the bracketed command would create this marker file.
  std::string marker = this->TempDir.Path + "/ran";
  std::string result;
  EXPECT_EQ(this->App->EvalWords({ "set", "::kwtest", "[exec touch " + marker + "] $x {" },
              &result),
    TCL_OK);
  EXPECT_EQ(result, "[exec touch " + marker + "] $x {");
  EXPECT_FALSE(vtksys::SystemTools::FileExists(marker));
  // A failing script reports an error and gives an empty result.
  EXPECT_STREQ(this->App->Script("error boom"), "");
}

TEST(KWApplicationHandover, UsesAnInterpreterThatAlreadyHasTk)
{
  AcuvaneTclInterp tcl;
  ASSERT_TRUE(tcl.Initialize(Tcl_Init));
  // Tk comes second because its start-up relies on the Tcl library being set up.
  ASSERT_TRUE(tcl.Initialize(Tk_Init));
  {
    // The application and frame end with this block, while the interpreter declared outside it
    // lives on.
    vtkNew<vtkKWApplication> app;
    app->SetMainInterp(tcl.Interp);
    EXPECT_EQ(app->GetMainInterp(), tcl.Interp);
    vtkNew<vtkKWWidget> frame;
    frame->SetApplication(app);
    frame->Create();
    EXPECT_TRUE(frame->IsCreated());
    EXPECT_STREQ(app->Script("winfo class %s", frame->GetWidgetName()), "Frame");
  }
  // The application did not own it, so the interpreter is still usable.
  tcl.Ok("set x 1");
}
