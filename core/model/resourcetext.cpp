// Loads one text: constructs the resource library object for txtres, loads
// the string and releases the object again.
#include "resourcetext.h"

#include "zor/iresourcelibrary.h"

namespace zor {

IString resourceText(unsigned long id) {
  IResourceLibrary library("txtres");
  return library.loadString(id);
}

}  // namespace zor
