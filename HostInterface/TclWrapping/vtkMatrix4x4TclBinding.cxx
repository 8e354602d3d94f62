/*
 * Gives scripts element access, copying, identity and inversion of a 4x4 matrix. The entries that
 * take indices or a source matrix check them before calling VTK and report a bad one as an error
 * on the matrix itself.
 */
#include "vtkMatrix4x4TclBinding.h"

#include "vtkTclClassBinding.h"

#include <vtkMatrix4x4.h>

namespace
{
// VTK reads and writes an element without looking at its indices.
bool IsElement(vtkMatrix4x4* self, const char* method, int i, int j)
{
  if (i < 0 || i > 3 || j < 0 || j > 3)
  {
    vtkErrorWithObjectMacro(
      self, << method << ": no element (" << i << ", " << j << "); rows and columns are 0 to 3");
    // Nothing is thrown: the caller must act on false and skip the access.
    return false;
  }
  return true;
}

const std::vector<vtkTclMethodEntry> vtkMatrix4x4Methods = {
  vtkTclMethod<vtkMatrix4x4>("GetElement",
    [](vtkMatrix4x4* self, int i, int j) {
      // A refused read still needs a result: GetElement 4 0 reports the error and gives 0.0.
      return IsElement(self, "GetElement", i, j) ? self->GetElement(i, j) : 0.0;
    },
    "double GetElement (int i, int j);"),
  vtkTclMethod<vtkMatrix4x4>("SetElement",
    [](vtkMatrix4x4* self, int i, int j, double value) {
      if (IsElement(self, "SetElement", i, j))
      {
        self->SetElement(i, j, value);
      }
    },
    "void SetElement (int i, int j, double value);"),
  vtkTclMethod<vtkMatrix4x4>("DeepCopy",
    [](vtkMatrix4x4* self, vtkMatrix4x4* source) {
      // A null source has no elements to copy, so the entry returns before the matrix is touched.
      if (!source)
      {
        vtkErrorWithObjectMacro(self, "DeepCopy: no matrix given; the matrix is unchanged");
        return;
      }
      self->DeepCopy(source);
    },
    "void DeepCopy (const vtkMatrix4x4 *source);"),
  vtkTclMethod<vtkMatrix4x4>("Identity", [](vtkMatrix4x4* self) { self->Identity(); },
    "void Identity ();"),
  vtkTclMethod<vtkMatrix4x4>("Invert", [](vtkMatrix4x4* self) { self->Invert(); },
    "void Invert ();"),
};
}

vtkTclClassBindingMacro(vtkMatrix4x4, vtkObject, vtkMatrix4x4Methods);
