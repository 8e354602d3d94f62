/// vtkLibraryMessageText: the operator's one plain line of a VTK or ITK report.
///
/// A report reads "ERROR: In FILE, line N\nCLASS (ADDRESS): message\n" (the class part absent
/// for a report of no object). The text is what follows that head, its lines joined by spaces
/// and trimmed; a text without the head is only joined and trimmed; null is empty.
#ifndef vtkLibraryMessageText_h
#define vtkLibraryMessageText_h

#include <string>

std::string vtkLibraryMessageText(const char* report);

#endif
