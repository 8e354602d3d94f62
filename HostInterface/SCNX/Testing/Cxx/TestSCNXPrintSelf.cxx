// Every class of the SCNX library with a PrintSelf, printed once (AcuvanePrintSelf.h).
// Abstract classes print through a subclass: vtkSCNXNode through vtkSCNXScalarVolumeDisplayNode;
// vtkSCNXVolumeNode through vtkSCNXScalarVolumeNode.
#include "AcuvanePrintSelf.h"

#include "vtkObserverManager.h"
#include "vtkSCNXDICOMSliceGeometry.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSceneFile.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"
#include "vtkSCNXVolumeHistogram.h"

#include <vtkImageData.h> // vtkSCNXITKImageReader.h returns one from a smart pointer

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkObserverManager),
  ACUVANE_PRINTABLE(vtkSCNXDICOMSliceGeometry),
  ACUVANE_PRINTABLE(vtkSCNXFiducialListNode),
  ACUVANE_PRINTABLE(vtkSCNXITKImageReader),
  ACUVANE_PRINTABLE(vtkSCNXLinearTransformNode),
  ACUVANE_PRINTABLE(vtkSCNXScalarVolumeDisplayNode),
  ACUVANE_PRINTABLE(vtkSCNXScalarVolumeNode),
  ACUVANE_PRINTABLE(vtkSCNXScene),
  ACUVANE_PRINTABLE(vtkSCNXSceneFile),
  ACUVANE_PRINTABLE(vtkSCNXSelectionNode),
  ACUVANE_PRINTABLE(vtkSCNXSliceNode),
  ACUVANE_PRINTABLE(vtkSCNXVolumeArchetypeStorageNode),
  ACUVANE_PRINTABLE(vtkSCNXVolumeHistogram),
};
}

INSTANTIATE_TEST_SUITE_P(
  SCNX, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
