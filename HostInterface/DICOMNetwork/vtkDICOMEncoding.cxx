#include "vtkDICOMEncoding.h"

#include <dcmtk/config/osconfig.h> // before any other DCMTK header
#include <dcmtk/dcmdata/dcobject.h>
#include <dcmtk/dcmdata/dcostrmb.h>

bool vtkDICOMEncode(DcmObject& object, std::string& bytes, std::string& error)
{
  // DCMTK fills the buffer and asks for it to be emptied until the whole object is out.
  char buffer[65536];
  DcmOutputBufferStream stream(buffer, sizeof(buffer));
  object.transferInit();
  OFCondition written;
  do
  {
    written = object.write(stream, EXS_LittleEndianExplicit, EET_ExplicitLength, nullptr);
    void* chunk = nullptr;
    offile_off_t length = 0;
    stream.flushBuffer(chunk, length);
    bytes.append(static_cast<const char*>(chunk), static_cast<size_t>(length));
  } while (written == EC_StreamNotifyClient);
  object.transferEnd();
  if (written.bad())
  {
    error = written.text();
    return false;
  }
  return true;
}
