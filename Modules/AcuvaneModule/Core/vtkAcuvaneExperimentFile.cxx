/*
 * Finds unsaved changes by comparing texts: the node's experiment is written to a string and
 * compared with Baseline, the string kept by the last MarkSaved. Save and both Loads call
 * MarkSaved only after success, so a failure leaves the baseline alone.
 */
#include "vtkAcuvaneExperimentFile.h"

#include "vtkAtomicFileWriter.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <sstream>

// Baseline stays as it was, so the new node is compared with the old text until MarkSaved or a
// successful Save or Load.
void vtkAcuvaneExperimentFile::SetNode(vtkSCNXAcuvaneModuleNode* node)
{
  this->Node = node;
}

std::string vtkAcuvaneExperimentFile::GetText() const
{
  if (!this->Node)
  {
    return std::string();
  }
  std::ostringstream text;
  this->Node->SaveExperiment(text);
  return text.str();
}

bool vtkAcuvaneExperimentFile::HasUnsavedChanges() const
{
  return this->Node && this->GetText() != this->Baseline;
}

void vtkAcuvaneExperimentFile::MarkSaved()
{
  this->Baseline = this->GetText();
}

bool vtkAcuvaneExperimentFile::Save(const char* fileName, std::string& error)
{
  // Without a node the file is never opened, so an existing one keeps its contents.
  if (!this->Node || !fileName || !*fileName)
  {
    error = "no experiment to save";
    return false;
  }
  vtkSCNXAcuvaneModuleNode* node = this->Node;
  const bool saved = vtkAtomicFileWriter::Save(
    fileName,
    [node](std::ostream& os) {
      node->SaveExperiment(os);
      // The stream's state after writing tells the writer whether the experiment was written
      // without error.
      return static_cast<bool>(os);
    },
    error);
  if (saved)
  {
    this->MarkSaved();
  }
  return saved;
}

bool vtkAcuvaneExperimentFile::Load(
  const char* fileName, const std::function<void()>& beforeChange)
{
  if (!this->Node || !this->Node->LoadExperimentFile(fileName, beforeChange))
  {
    return false;
  }
  this->MarkSaved();
  return true;
}

bool vtkAcuvaneExperimentFile::Load(std::istream& in, const std::function<void()>& beforeChange)
{
  if (!this->Node || !this->Node->LoadExperimentWhole(in, beforeChange))
  {
    return false;
  }
  this->MarkSaved();
  return true;
}
