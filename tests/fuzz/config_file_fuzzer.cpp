// The configuration file as the program reads it at start: whatever the
// bytes, loading never crashes, an unusable file is kept aside with its bytes
// intact, and what is stored afterwards is written back and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config_store.h"
#include "config/stored_config.h"
#include "memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryFiles files;
  const std::filesystem::path file = "/settings/com.quorixos.desktop/config.json";
  files.files[file] = bytes;
  ConfigStore store(file, files);
  if (!store.load()) std::abort();  // memory files can always keep aside
  if (auto unreadable = store.take_unreadable(); unreadable && files.files[unreadable->kept_at] != bytes) std::abort();
  if (!seed_config(store)) std::abort();
  // What was written reads back as the same map.
  const std::string written = files.files[file];
  ConfigStore again(file, files);
  if (!again.load() || again.take_unreadable()) std::abort();
  if (again.get(kConfigKey) != store.get(kConfigKey)) std::abort();
  store.close();
  again.close();
  return 0;
}
