/*
 * Renders a text actor into a small off-screen window and checks a flippable text actor through
 * the resulting pixels and its modification time. One helper gives both actor types the same look,
 * another draws an actor and notes its screen rectangle, and a third scores how well one picture
 * mirrors another. The tests cover the unflipped drawing, the three mirrorings and the return to
 * upright, the effect of setting an unchanged flag, and the end of the printed state.
 */
#include "AcuvanePicture.h"
#include "AcuvaneWindowGrab.h"
#include "vtkTextActorFlippable.h"

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace
{
const int Width = 160;
const int Height = 100;

// The picture of one rendered text actor, white on black.
struct Picture
{
  AcuvanePicture Shot;
  double Rectangle[4]; // the text image's screen rectangle: xmin, xmax, ymin, ymax
  int At(int x, int y) const { return this->Shot.At(x, y).Grey(); }
  // Inclusive bounds of the pixels brighter than half.
  AcuvanePixelBox Ink() const
  {
    return this->Shot.Bounds([](const AcuvaneRGB& c) { return c.Grey() > 127; });
  }
};

void Style(vtkTextActor* actor, const char* text)
{
  actor->SetInput(text);
  actor->GetTextProperty()->SetFontSize(60);
  actor->GetTextProperty()->SetBold(1);
  actor->GetTextProperty()->SetColor(1, 1, 1);
  actor->SetPosition(50, 15);
}

// Each call builds its own renderer and window, so only the actor carries state from one render to
// the next.
Picture Render(vtkTextActor* actor)
{
  vtkNew<vtkRenderer> renderer;
  renderer->AddActor2D(actor);
  vtkNew<vtkRenderWindow> window;
  window->SetOffScreenRendering(1);
  window->SetMultiSamples(0);
  window->SetSize(Width, Height);
  window->AddRenderer(renderer);
  Picture picture{ AcuvanePicture(AcuvaneGrabRenderWindow(window)), {} };
  // The bounding box is relative to the actor's position (viewport pixels here).
  actor->GetBoundingBox(renderer, picture.Rectangle);
  // Integer division pairs bounds 0 and 1 with the x position and 2 and 3 with y: a box from 0 to
  // 40 in x at position 50 becomes 50 to 90.
  for (int i = 0; i < 4; ++i)
  {
    picture.Rectangle[i] += actor->GetPosition()[i / 2];
  }
  return picture;
}

// Mean absolute difference, over a's inked pixels, between b and a mirrored about the middle of
// a's text rectangle; the mirror axis may fall one pixel either way of the rectangle's middle.
double MirrorDifference(const Picture& a, const Picture& b, bool aboutX, bool aboutY)
{
  const AcuvanePixelBox box = a.Ink();
  const double* r = a.Rectangle;
  double best = 1e9;
  for (int shift = -1; shift <= 1; ++shift)
  {
    double sum = 0;
    int count = 0;
    for (int y = box.Y0; y <= box.Y1; ++y)
      for (int x = box.X0; x <= box.X1; ++x)
      {
        // With bounds 50 and 90 and no shift, column 60 pairs with 50 + 90 - 1 - 60 = 79. The -1
        // is there because the columns between those bounds are 50 to 89.
        const int mx = aboutY ? static_cast<int>(r[0] + r[1]) - 1 + shift - x : x;
        const int my = aboutX ? static_cast<int>(r[2] + r[3]) - 1 + shift - y : y;
        const bool inside = mx >= 0 && mx < Width && my >= 0 && my < Height;
        // A mirrored position outside the picture counts as black, and the array is never read
        // there.
        sum += std::abs(a.At(x, y) - (inside ? b.At(mx, my) : 0));
        ++count;
      }
    best = std::min(best, sum / count);
  }
  return best;
}
}

TEST(TextActorFlippable, UnflippedRendersLikeATextActor)
{
  vtkNew<vtkTextActor> plain;
  vtkNew<vtkTextActorFlippable> flippable;
  Style(plain, "L");
  Style(flippable, "L");
  EXPECT_EQ(Render(plain).Shot.CountDifferences(Render(flippable).Shot), 0);
}

TEST(TextActorFlippable, FlipsMirrorInTheSameRectangle)
{
  struct Case
  {
    bool aboutX, aboutY;
  };
  const Case cases[] = { { false, true }, { true, false }, { true, true } };
  vtkNew<vtkTextActorFlippable> actor;
  Style(actor, "R");
  const Picture upright = Render(actor);
  const AcuvanePixelBox ink = upright.Ink();
  // Stops before the box is averaged over, since the scores below mean nothing without ink.
  ASSERT_LT(ink.X0, ink.X1) << "nothing was drawn";
  // "R" has no symmetry: mirroring it must change the picture.
  ASSERT_GT(MirrorDifference(upright, upright, false, true), 20.0);

  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "about X " << c.aboutX << ", about Y " << c.aboutY);
    // Both flags are set in every round, so no case inherits a flip from the one before.
    actor->FlipAroundX(c.aboutX);
    actor->FlipAroundY(c.aboutY);
    const Picture flipped = Render(actor);
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_DOUBLE_EQ(flipped.Rectangle[i], upright.Rectangle[i]) << "bound " << i;
    }
    EXPECT_LT(MirrorDifference(upright, flipped, c.aboutX, c.aboutY), 8.0);
  }

  actor->FlipAroundX(false);
  actor->FlipAroundY(false);
  EXPECT_EQ(Render(actor).Shot.CountDifferences(upright.Shot), 0);
}

TEST(TextActorFlippable, SettingTheSameFlagStillModifies)
{
  vtkNew<vtkTextActorFlippable> actor;
  // The flags are false on a new actor, so the calls below change no value, yet the time must
  // still grow.
  const vtkMTimeType before = actor->GetMTime();
  actor->FlipAroundX(false);
  EXPECT_GT(actor->GetMTime(), before);
  const vtkMTimeType after = actor->GetMTime();
  actor->FlipAroundY(false);
  EXPECT_GT(actor->GetMTime(), after);
}

TEST(TextActorFlippable, PrintSelfEndsWithTheFlags)
{
  vtkNew<vtkTextActorFlippable> actor;
  std::ostringstream out;
  actor->PrintSelf(out, vtkIndent(2));
  const std::string text = out.str();
  const std::string tail = "  Flip around X axis: 0\n  Flip around Y axis: 0\n";
  // Without this check the subtraction below would wrap round for a shorter text and substr would
  // throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}
