// RequestIDNDDEObject: a quote request whose reply becomes one line of text
// for programs that expect Reuters IDN data over DDE. After decoding, the
// first quote of the reply is rendered as the values of the caller's IDN
// field numbers, separated by tabs, with a decimal comma and "#N/A" for what
// is missing. Serving the line over DDE is the application's part.
//
// The field list stays the caller's. The output line is a malloc'd,
// NUL-terminated text the application takes over and releases with free;
// unlike the other request objects, this one releases its quote block itself.
// The three tables translate venues to Reuters exchange codes and back and
// render the price qualifier of German exchanges. One thread at a time.
#pragma once

#include "zor/istring.h"
#include "zor/records.h"
#include "zor/requestobjects.h"

namespace zor {

class RequestIDNDDEObject : public RequestKursObject {
 public:
  // The long argument is not used.
  RequestIDNDDEObject(short type, IString text, long, long* fields, unsigned short fieldCount);
  ~RequestIDNDDEObject() override;

  void decodeData() override;
  char* outputLine() const { return m_outputLine; }

  // Exchange code of a venue ("FRA"), "" for a venue without one.
  static IString reutersNameFromHapl(long hapl);
  // Venue of an exchange code in a variant (0, 1, 2) of the table; 0 if none.
  static long haplFromReutersName(IString code, unsigned short variant);
  // Price qualifier of a German exchange's quote, right-justified to three
  // characters; "" elsewhere, "#N/A" when the quote has none.
  static IString reutersZusatz(const Kurs& quote);

 private:
  IString fieldText(long field, const ExtKurs& quote) const;

  long* m_fields;
  unsigned short m_fieldCount;
  char* m_outputLine = nullptr;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::RequestIDNDDEObject;
#endif
