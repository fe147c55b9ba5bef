/// @file
/// IProfile: the platform's profile class, an INI settings file of named
/// applications holding keys with string or integer values, over ProfileStore
/// (atomic, lock-protected writes; see zor/profile_store.h).
///
/// An application name of null means the profile's default application. Every
/// failure raises IException: a missing application or key has error id 2, a
/// null application without a default name 22; writes fail with 5391
/// (write-protected) or 4384 (invalid directory or over-long name) or the
/// system's error number. Copies open the same file again and share nothing but
/// the file. One object is used by one thread at a time; several objects on the
/// same file, in one process or several, see each other's writes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zor/istring.h"

namespace zor {
class ProfileStore;
}

namespace zor {

class IProfile {
 public:
  /// Opens the named settings file; raises 4384 when its directory does not
  /// exist or the name is too long. The file is created by the first write.
  explicit IProfile(const char* fileName);
  IProfile(const IProfile& other);
  IProfile& operator=(const IProfile& other);
  virtual ~IProfile();

  IString name() const;

  IString elementWithKey(const char* key, const char* app = nullptr) const;
  long integerWithKey(const char* key, const char* app = nullptr) const;
  bool containsApplication(const char* app) const;
  bool containsKeyWithApplication(const char* key, const char* app = nullptr) const;
  unsigned long numberOfApplications() const;
  unsigned long numberOfKeys(const char* app = nullptr) const;

  IProfile& addOrReplaceElementWithKey(const char* key, const IString& value, const char* app = nullptr);
  IProfile& addOrReplaceElementWithKey(const char* key, long value, const char* app = nullptr);
  IProfile& deleteElementWithKey(const char* key, const char* app = nullptr);
  IProfile& deleteElementWithApplication(const char* app = nullptr);

  IProfile& setDefaultApplicationName(const char* app);
  IString defaultApplicationName() const;

  /// Walks the application names of a profile in file order, or the keys of
  /// one application. The names are taken when the cursor is set to its first
  /// position.
  class Cursor {
   public:
    explicit Cursor(const IProfile& profile, const char* app = nullptr);
    bool setToFirst();
    bool setToNext();
    bool isValid() const { return m_position < m_names.size(); }
    void invalidate() { m_position = m_names.size(); }

   private:
    friend class IProfile;
    const IProfile& m_profile;
    bool m_keysOfApplication;
    std::string m_application;
    std::vector<std::string> m_names;
    std::size_t m_position = 0;
  };

  /// The application or key name at the cursor; raises when it is not valid.
  IString applicationOrKeyAt(const Cursor& cursor) const;

 private:
  std::string application(const char* app) const;

  std::unique_ptr<zor::ProfileStore> m_store;
  std::string m_defaultApplication;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IProfile;
#endif
