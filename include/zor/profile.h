// Profile: the applications' access to settings files of the INI kind, over
// the platform profile class IProfile (zor/iprofile.h). It adds reads with a
// default instead of an exception, token lists kept in one value and read one
// by one, and German texts for failed saves.
//
// All token reads go through the actual element, a one-entry cache of the
// last value read (a TokenString whose read position is the token cursor):
// reading the same key of the same application again does not touch the file
// and keeps the cursor; reading another key replaces it.
//
// Three failure behaviours: operations that cannot answer without a file
// raise InvalidProfileException ("NULL-Profile") on a profile without one;
// get... reads answer their default; writes, deletes and containsApplication
// absorb the platform's IException into lastError() (some with a line on the
// error stream). lastError() is only set, never cleared. An application name
// of null means the default application. One thread at a time.
#pragma once

#include <memory>

#include "zor/iexception.h"
#include "zor/iprofile.h"
#include "zor/istring.h"
#include "zor/token_string.h"

namespace zor {

class InvalidProfileException : public IException {
 public:
  explicit InvalidProfileException(const char* text) : IException(text, 0, "InvalidProfileException") {}
};

class Profile {
 public:
  using Cursor = IProfile::Cursor;

  Profile();
  explicit Profile(const char* fileName);
  Profile(const Profile& other);
  Profile& operator=(const Profile& other);
  virtual ~Profile();

  virtual IString elementWithKey(const char* key, const char* app = nullptr);
  virtual IString elementWithKey(const char* key, const char* app = nullptr) const;
  virtual long integerWithKey(const char* key, const char* app = nullptr) const;
  virtual void addOrReplaceElementWithKey(const char* key, long value, const char* app = nullptr);
  virtual void addOrReplaceElementWithKey(const char* key, const IString& value, const char* app = nullptr);
  virtual void setDefaultApplicationName(const char* app);
  virtual IString defaultApplicationName() const;
  virtual IString applicationOrKeyAt(const Cursor& cursor) const;
  virtual bool containsApplication(const char* app);
  virtual unsigned long numberOfApplications() const;
  virtual void deleteElementWithApplication(const char* app);
  virtual void deleteElementWithKey(const char* key, const char* app = nullptr);

  IString getElementWithKey(const char* key, const IString defaultValue, const char* app = nullptr);
  IString tokenWithKey(const char* key, const long index, const char separator, const char* app = nullptr);
  IString nextTokenWithKey(const char* key, const char separator, const char* app = nullptr);
  IString getTokenWithKey(const char* key, const long index, const char separator, const IString defaultValue,
                          const char* app = nullptr);
  IString getNextTokenWithKey(const char* key, const char separator, const IString defaultValue,
                              const char* app = nullptr);
  long getIntegerWithKey(const char* key, const long defaultValue, const char* app = nullptr);

  // The platform profile; raise InvalidProfileException when there is none.
  IProfile& iprofile();
  const IProfile& iprofile() const;

  unsigned long lastError() const { return m_lastError; }
  // The text for a failed save of fileName, from the last error.
  IString savingErrorText(IString fileName);

 protected:
  // Whether the actual element is this key (and application); key and
  // application are patterns with "*" and "?".
  bool actualElementIs(const char* key, const char* app) const;
  bool actualElementIs(const char* app) const;
  void replaceActualElement(const IString value, const char* key, const char* app);

 private:
  struct ActualElement {
    TokenString value;
    IString key;
    IString application;
  };

  void absorb(const IException& exception, const char* messageFormat);
  IString applicationName(const char* app) const;

  std::unique_ptr<IProfile> m_profile;
  unsigned long m_lastError = 0;
  std::unique_ptr<ActualElement> m_element;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::InvalidProfileException;
using zor::Profile;
#endif
