#include "vtkAcuvaneModuleLogicTclBinding.h"

#include "vtkAcuvaneModuleLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkTclClassBinding.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A script's text has no room to grow: reverse a private copy with room for the terminator.
// Past the text's end a copy as long as the count would hold only terminators, the first of
// which the reversal brings to the front: such a count gives the empty text without allocating
// for it.
std::string ReverseText(vtkAcuvaneModuleLogic*, const char* s, int n)
{
  const std::size_t length = std::strlen(s);
  if (n > 0 && static_cast<std::size_t>(n) > length)
  {
    return std::string();
  }
  std::vector<char> buffer(s, s + length + 1);
  return vtkAcuvaneModuleLogic::strrev(buffer.data(), n);
}

const std::vector<vtkTclMethodEntry> vtkAcuvaneModuleLogicMethods = {
  vtkTclMethod<vtkAcuvaneModuleLogic>("GetAcuvaneModuleNode",
    &vtkAcuvaneModuleLogic::GetAcuvaneModuleNode,
    "vtkSCNXAcuvaneModuleNode *GetAcuvaneModuleNode ();"),
  vtkTclMethod<vtkAcuvaneModuleLogic>("SetAndObserveAcuvaneModuleNode",
    &vtkAcuvaneModuleLogic::SetAndObserveAcuvaneModuleNode,
    "void SetAndObserveAcuvaneModuleNode (vtkSCNXAcuvaneModuleNode *n);",
    " Add volume to SCNX scene and return the SCNX node.\n"
    " If volumeType is specified, then the volume is also selected as the current Calibration\n"
    " targeting or verification volume\n"),
  vtkTclMethod<vtkAcuvaneModuleLogic>(
    "strrev", &ReverseText, "static char *strrev (char *s, int n);"),
  vtkTclMethod<vtkAcuvaneModuleLogic>("DoubleEqual",
    [](vtkAcuvaneModuleLogic*, double val1, double val2) {
      return vtkAcuvaneModuleLogic::DoubleEqual(val1, val2);
    },
    "static bool DoubleEqual (double val1, double val2);"),
  vtkTclMethod<vtkAcuvaneModuleLogic>(
    "AdjustSliceView", &vtkAcuvaneModuleLogic::AdjustSliceView, "void AdjustSliceView ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneModuleLogic, vtkLumoraModuleLogic, vtkAcuvaneModuleLogicMethods);
