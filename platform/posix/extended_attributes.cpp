// POSIX (Linux): listxattr and getxattr on the replaced file, fsetxattr on the new one. The
// access control list travels as the attribute the kernel keeps it in, so no ACL library is
// needed.
#include "platform/extended_attributes.h"

#include <errno.h>
#include <string.h>
#include <sys/xattr.h>

#include <new>
#include <string>
#include <vector>

struct GsAttributeSet {
  struct Attribute {
    std::string name;
    std::vector<char> value;
  };
  std::vector<Attribute> attributes;
};

namespace {

void NameInto(const std::string& attribute, char* out, size_t size) {
  if (size == 0) return;
  const size_t n = attribute.size() < size - 1 ? attribute.size() : size - 1;
  memcpy(out, attribute.data(), n);
  out[n] = '\0';
}

bool NoAttributesHere(int error) { return error == ENOTSUP || error == ENOSYS; }

// The call of a list or value read with a buffer that grows while the attribute does (another
// process may change it between the two calls).
template <typename Call>
int ReadGrowing(std::vector<char>& buffer, Call call) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t want = call(nullptr, 0);
    if (want < 0) return errno;
    buffer.resize(static_cast<size_t>(want));
    if (want == 0) return 0;
    const ssize_t got = call(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
  return ERANGE;
}

}  // namespace

extern "C" {

GS_API int GS_WINAPI GsReadAttributeSet(const char* path, GsAttributeSet** set, char* name,
                                        size_t nameSize) {
  *set = nullptr;
  NameInto("", name, nameSize);
  std::vector<char> names;
  int error = ReadGrowing(names, [&](char* b, size_t n) { return listxattr(path, b, n); });
  if (error != 0) return NoAttributesHere(error) ? 0 : error;
  if (names.empty()) return 0;
  auto* read = new (std::nothrow) GsAttributeSet;
  if (read == nullptr) return ENOMEM;
  for (size_t at = 0; at < names.size();) {
    const std::string attribute(names.data() + at);
    at += attribute.size() + 1;
    if (attribute.empty()) continue;
    GsAttributeSet::Attribute a{attribute, {}};
    error = ReadGrowing(a.value, [&](char* b, size_t n) {
      return getxattr(path, attribute.c_str(), b, n);
    });
    // Gone since the list was read: nothing to keep.
    if (error == ENODATA) continue;
    if (error != 0) {
      NameInto(attribute, name, nameSize);
      delete read;
      return error;
    }
    read->attributes.push_back(std::move(a));
  }
  *set = read;
  return 0;
}

GS_API int GS_WINAPI GsWriteAttributeSet(FILE* file, const GsAttributeSet* set, char* name,
                                         size_t nameSize) {
  NameInto("", name, nameSize);
  if (set == nullptr) return 0;
  const int fd = fileno(file);
  for (const auto& a : set->attributes) {
    if (fsetxattr(fd, a.name.c_str(), a.value.data(), a.value.size(), 0) != 0) {
      const int error = errno;
      NameInto(a.name, name, nameSize);
      return error;
    }
  }
  return 0;
}

GS_API void GS_WINAPI GsFreeAttributeSet(GsAttributeSet* set) { delete set; }

}
