#include "platform/zip/Zip.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"

namespace brenlo::zip {

struct ZipArchive {
  zip_t* zip = nullptr;
  long long added = 0;
};

ZipArchive* KWCreateZip(const std::string& path) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return nullptr;
  return new ZipArchive{zip};
}

namespace {

bool AddFolder(ZipArchive* zip, const std::string& disk, const std::string& name, const std::string& pattern,
               bool tree) {
  bool ok = true;
  std::vector<std::string> files, folders;
  if (!file::FileList(disk, pattern, [&](const std::string& f, uint32_t) { files.push_back(f); })) return false;
  for (const std::string& f : files) {
    zip_source_t* source = zip_source_file(zip->zip, (disk + "/" + f).c_str(), 0, 0);
    const std::string entry = name.empty() ? f : name + "/" + f;
    if (!source || zip_file_add(zip->zip, entry.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      if (source) zip_source_free(source);
      ok = false;
    } else {
      ++zip->added;
    }
  }
  if (!tree) return ok;
  file::FolderList(disk, "*", [&](const std::string& f) { folders.push_back(f); });
  for (const std::string& f : folders) {
    const std::string sub = name.empty() ? f : name + "/" + f;
    ok = AddFolder(zip, disk + "/" + f, sub, file::NameMatches(pattern, f) ? "*" : pattern, true) && ok;
  }
  return ok;
}

}  // namespace

int KWZip(const std::string& base, const std::string& folder, const std::string& pattern, ZipArchive* zip,
          const std::string& options) {
  if (!zip || !zip->zip) return 0;
  std::string disk = base;
  if (!folder.empty()) {
    const std::string found = paths::FindNoCase(base, folder);
    disk = base + "/" + (found.empty() ? folder : found);
  }
  const bool tree = options.find_first_of("Rr") != std::string::npos;
  // A folder given by name with "R" is taken whole, its name kept in the entries.
  return AddFolder(zip, disk, folder, pattern.empty() ? "*" : pattern, tree) ? 1 : 0;
}

long long KWZipAdded(const ZipArchive* zip) { return zip ? zip->added : 0; }

int KWCloseZip(ZipArchive* zip) {
  if (!zip) return 0;
  const int rc = zip->zip && zip_close(zip->zip) == 0 ? 1 : 0;
  if (!rc && zip->zip) zip_discard(zip->zip);
  delete zip;
  return rc;
}

namespace {

// An entry name that stays below the folder: not absolute, no ".." part, no drive or backslash.
bool Inside(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

int KWUnzip(const std::string& archive, const std::string& folder) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!zip) return 0;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  // Every name is checked before anything is written.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip, i, 0);
    if (!name || !Inside(name)) {
      zip_discard(zip);
      return 0;
    }
  }
  int ok = 1;
  for (zip_int64_t i = 0; i < count && ok; ++i) {
    const std::string name = zip_get_name(zip, i, 0);
    const std::string target = folder + "/" + name;
    if (name.back() == '/') {
      paths::MakeDirs(target);
      continue;
    }
    paths::MakeDirs(target.substr(0, target.rfind('/')));
    zip_file_t* in = zip_fopen_index(zip, i, 0);
    // A new file in place of whatever was there: a link left at the name is removed, not followed.
    file::FileRemove(target);
    FILE* out = in ? std::fopen(target.c_str(), "wbx") : nullptr;
    if (!in || !out) ok = 0;
    char buffer[65536];
    zip_int64_t n = 0;
    while (ok && (n = zip_fread(in, buffer, sizeof buffer)) > 0)
      if (std::fwrite(buffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) ok = 0;
    if (n < 0) ok = 0;
    if (out && std::fclose(out) != 0) ok = 0;
    if (in) zip_fclose(in);
  }
  zip_discard(zip);
  return ok;
}

int KWZipCheck(const std::string& archive, long long* files, std::vector<std::string>* names) {
  if (files) *files = 0;
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!zip) return 0;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  long long n = 0;
  int rc = 1;
  for (zip_int64_t i = 0; i < count && rc == 1; ++i) {
    const char* name = zip_get_name(zip, i, 0);
    if (!name) rc = 0;
    else if (!Inside(name)) rc = -1;
    else if (name[std::strlen(name) - 1] != '/') {
      ++n;
      if (names) names->push_back(name);
    }
  }
  zip_discard(zip);
  if (files) *files = n;
  return rc;
}

}  // namespace brenlo::zip
