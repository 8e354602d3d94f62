#include "vtkAcuvaneModuleLogicTclBinding.h"

#include "vtkAcuvaneModuleLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkTclClassBinding.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A script's text has no room to grow: reverse a private copy, long enough for n characters
// and the terminator, so any count is safe.
std::string ReverseText(vtkAcuvaneModuleLogic*, const char* s, int n)
{
  const std::size_t length = std::strlen(s);
  std::vector<char> buffer(std::max<std::size_t>(length, n > 0 ? n : 0) + 1, '\0');
  std::copy(s, s + length, buffer.begin());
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
