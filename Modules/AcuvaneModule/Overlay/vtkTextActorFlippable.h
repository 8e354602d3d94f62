/// vtkTextActorFlippable is a text actor whose rendered text can be mirrored about the horizontal
/// axis, the vertical axis, or both, so that text on the overlay reads correctly through the
/// mirror. Placement and justification are those of vtkTextActor: a flip moves the corners of the
/// text image within the same screen rectangle. A new actor renders exactly like vtkTextActor.
#ifndef vtkTextActorFlippable_h
#define vtkTextActorFlippable_h

#include <vtkTextActor.h>

class vtkTextActorFlippable : public vtkTextActor
{
public:
  static vtkTextActorFlippable* New();
  vtkTypeMacro(vtkTextActorFlippable, vtkTextActor);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Upside down (about the horizontal axis). Default off. Always marks the actor modified, so
  /// the next render recomputes the rectangle.
  void FlipAroundX(bool flip);
  /// Left to right (about the vertical axis). Default off. Always marks the actor modified.
  void FlipAroundY(bool flip);
  bool GetFlippedAroundX() const { return this->FlippedAroundX; }
  bool GetFlippedAroundY() const { return this->FlippedAroundY; }

  /// Computes the text rectangle as vtkTextActor does, then mirrors it as the flags say.
  void ComputeRectangle(vtkViewport* viewport) override;

protected:
  vtkTextActorFlippable() = default;
  ~vtkTextActorFlippable() override = default;

private:
  vtkTextActorFlippable(const vtkTextActorFlippable&) = delete;
  void operator=(const vtkTextActorFlippable&) = delete;

  bool FlippedAroundX = false;
  bool FlippedAroundY = false;
};

#endif
