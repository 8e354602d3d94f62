/// vtkSCNXFiducialListNode is an ordered list of labelled points (fiducials) with the display
/// settings shared by the whole list. Points are RAS in millimetres, held in single precision.
/// Indices run from 0 to GetNumberOfFiducials() - 1; removing a fiducial shifts the later ones
/// down by one. Every change raises the node's ModifiedEvent.
///
/// Accessors given an index out of range report an error and return 0 (or null) without
/// changing anything.
#ifndef vtkSCNXFiducialListNode_h
#define vtkSCNXFiducialListNode_h

#include "vtkSCNXNode.h"

#include <string>
#include <vector>

class vtkSCNXFiducialListNode : public vtkSCNXNode
{
public:
  static vtkSCNXFiducialListNode* New();
  vtkTypeMacro(vtkSCNXFiducialListNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSCNXNode* CreateNodeInstance() override;
  /// "FiducialList"
  const char* GetNodeTagName() override { return "FiducialList"; }
  /// Writes the display settings, then per fiducial n "fiducial<n>xyz", "fiducial<n>label",
  /// "fiducial<n>selected" and "fiducial<n>visibility".
  void WriteXML(ostream& of, int nIndent) override;
  /// Replaces the fiducials with those of the attributes (in index order; an index without
  /// an "xyz" attribute is dropped).
  void ReadXMLAttributes(const char** atts) override;
  void Copy(vtkSCNXNode* node) override;

  /// Glyph used to draw each fiducial.
  enum GlyphShapes
  {
    Vertex2D = 1,
    Dash2D,
    Cross2D,
    ThickCross2D,
    Triangle2D,
    Square2D,
    Circle2D,
    Diamond2D,
    Arrow2D,
    ThickArrow2D,
    HookedArrow2D,
    StarBurst2D,
    Sphere3D,
    Diamond3D,
    GlyphMin = Vertex2D,
    GlyphMax = Diamond3D
  };

  /// Appends a visible fiducial labelled "" and returns its index.
  int AddFiducialWithXYZ(float x, float y, float z, int selected);
  int GetNumberOfFiducials() { return static_cast<int>(this->Fiducials.size()); }
  /// Returns 1, or 0 for an index out of range.
  int RemoveFiducial(int n);
  void RemoveAllFiducials();

  ///@{
  /// Each returns 1 on success, 0 (with an error) for an index out of range.
  int SetNthFiducialXYZ(int n, float x, float y, float z);
  int GetNthFiducialXYZ(int n, float xyz[3]);
  int SetNthFiducialLabelText(int n, const char* text);
  int SetNthFiducialSelected(int n, int selected);
  int SetNthFiducialVisibility(int n, int visible);
  ///@}

  /// Null for an index out of range.
  const char* GetNthFiducialLabelText(int n);
  int GetNthFiducialSelected(int n);
  int GetNthFiducialVisibility(int n);
  /// Shows (1) or hides (0) every fiducial now in the list; fiducials added later are visible.
  void SetAllFiducialsVisibility(int visible);

  ///@{
  /// Colour of unselected fiducials, RGB in [0, 1]. Default (0.4, 1, 1).
  vtkSetVector3Macro(Color, double);
  vtkGetVector3Macro(Color, double);
  ///@}

  ///@{
  /// Colour of selected fiducials. Default (1, 0.5, 0.5).
  vtkSetVector3Macro(SelectedColor, double);
  vtkGetVector3Macro(SelectedColor, double);
  ///@}

  ///@{
  /// One of GlyphShapes. Default StarBurst2D.
  vtkSetClampMacro(GlyphType, int, GlyphMin, GlyphMax);
  vtkGetMacro(GlyphType, int);
  ///@}

  ///@{
  /// In [0, 1]. Default 1.
  vtkSetClampMacro(Opacity, double, 0.0, 1.0);
  vtkGetMacro(Opacity, double);
  ///@}

  ///@{
  /// Glyph size and label size, in millimetres. Defaults 5 and 4.5.
  vtkSetMacro(SymbolScale, double);
  vtkGetMacro(SymbolScale, double);
  vtkSetMacro(TextScale, double);
  vtkGetMacro(TextScale, double);
  ///@}

protected:
  vtkSCNXFiducialListNode();
  ~vtkSCNXFiducialListNode() override;

private:
  vtkSCNXFiducialListNode(const vtkSCNXFiducialListNode&) = delete;
  void operator=(const vtkSCNXFiducialListNode&) = delete;

  struct Fiducial
  {
    float XYZ[3] = { 0.0f, 0.0f, 0.0f };
    std::string Label;
    int Selected = 0;
    int Visibility = 1;
  };
  Fiducial* Nth(int n, const char* operation);

  std::vector<Fiducial> Fiducials;
  double Color[3] = { 0.4, 1.0, 1.0 };
  double SelectedColor[3] = { 1.0, 0.5, 0.5 };
  int GlyphType = StarBurst2D;
  double Opacity = 1.0;
  double SymbolScale = 5.0;
  double TextScale = 4.5;
};

#endif
