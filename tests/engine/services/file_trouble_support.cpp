// The hostile environments of the store tests: permission bits that bind a
// root process too, and a disk that fills up.
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/services/service_test_support.h"

namespace pf::test {
namespace {

// Process id 0 in the header means the calling thread. Version 3 of the interface spreads the
// capability bits over two 32-bit entries, hence the array of two. The filled header is used again
// for the capset call.
bool ReadCaps(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
  header = {_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

// Sets or clears the override of file write permission in the effective set.
bool SetWriteOverride(bool on) {
  // Reads the current sets first and changes one bit, so every other capability is written back as
  // it was. Only the effective set is touched; the permitted set keeps the bit, which is what
  // allows it to be raised again later.
  __user_cap_header_struct header{};
  __user_cap_data_struct data[2]{};
  if (!ReadCaps(header, data)) return false;
  // CAP_DAC_OVERRIDE is number 1, so the mask is 2 and lies in the first entry, data[0].
  const unsigned bit = 1u << CAP_DAC_OVERRIDE;
  if (on)
    data[0].effective |= bit;
  else
    data[0].effective &= ~bit;
  // The raw system call changes the calling thread alone, so the override must be restored on the
  // thread that dropped it.
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

// A process that is not root needs no change. For root the result depends on the kernel accepting
// the new set.
HonourFilePermissions::HonourFilePermissions() {
  if (geteuid() != 0) {
    m_Honoured = true;
    return;
  }
  // On failure both flags stay false: the caller can tell that permissions are not honoured, and
  // the destructor has nothing to restore.
  m_Dropped = m_Honoured = SetWriteOverride(false);
}

HonourFilePermissions::~HonourFilePermissions() {
  if (m_Dropped) SetWriteOverride(true);
}

namespace {

// A file layer over the system's: every call is passed on, except writes,
// which fail with SQLITE_FULL while the disk is "full".
struct ShimFile {
  // Must stay the first member, because SQLite handles the file as a sqlite3_file pointer and
  // Real() casts that pointer back to ShimFile.
  sqlite3_file base;
  sqlite3_file* real;  // allocated right after this struct
};

// The callbacks share this state, so only one simulation may exist at a time.
sqlite3_vfs* g_Real = nullptr;
bool g_Full = false;
int g_Refused = 0;

// Valid only for files that went through ShimOpen, which sets `real`.
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int ShimClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int ShimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
  return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int ShimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  // Checked on each write, so files opened before the disk fills are affected too. A refused write
  // changes nothing in the real file; reads, truncations and syncs still go through.
  if (g_Full) {
    ++g_Refused;
    return SQLITE_FULL;
  }
  return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int ShimSync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int ShimLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int ShimUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int ShimCheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int ShimFileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int ShimSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int ShimDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// Write-ahead mode needs the shared-memory calls. Changes made through the mapped region do not
// pass ShimWrite and are not refused.
int ShimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShimShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2 of the table ends with the shared-memory calls. The two nulls are the version 3 calls
// for memory-mapped pages, which SQLite does not use at this version.
const sqlite3_io_methods kShimMethods = {
    2,
    ShimClose,
    ShimRead,
    ShimWrite,
    ShimTruncate,
    ShimSync,
    ShimFileSize,
    ShimLock,
    ShimUnlock,
    ShimCheckReservedLock,
    ShimFileControl,
    ShimSectorSize,
    ShimDeviceCharacteristics,
    ShimShmMap,
    ShimShmLock,
    ShimShmBarrier,
    ShimShmUnmap,
    nullptr,
    nullptr,
};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  // The real layer's file object lives directly behind the shim in the block SQLite allocated, so
  // it needs no allocation or release of its own.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  // SQLite calls xClose after a failed open if the methods are set. Starting from null and copying
  // the real layer's choice keeps that rule: the shim is closed exactly when the real file has to
  // be.
  shim->base.pMethods = nullptr;
  // The real layer receives its own vfs pointer, not the shim's, since it may read its own data
  // through it.
  int rc = g_Real->xOpen(g_Real, name, shim->real, flags, outFlags);
  if (shim->real->pMethods) shim->base.pMethods = &kShimMethods;
  return rc;
}
int ShimDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_Real->xDelete(g_Real, name, syncDir); }
int ShimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_Real->xAccess(g_Real, name, flags, out);
}
int ShimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_Real->xFullPathname(g_Real, name, n, out);
}
int ShimRandomness(sqlite3_vfs*, int n, char* out) { return g_Real->xRandomness(g_Real, n, out); }
int ShimSleep(sqlite3_vfs*, int micros) { return g_Real->xSleep(g_Real, micros); }
int ShimCurrentTime(sqlite3_vfs*, double* out) { return g_Real->xCurrentTime(g_Real, out); }
int ShimGetLastError(sqlite3_vfs*, int n, char* out) { return g_Real->xGetLastError(g_Real, n, out); }
int ShimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_Real->xCurrentTimeInt64(g_Real, out); }

// Has static storage because SQLite keeps the pointer for as long as the layer is registered.
sqlite3_vfs g_Shim{};

}  // namespace

FullDiskSimulation::FullDiskSimulation() {
  g_Real = sqlite3_vfs_find(nullptr);
  // Version 2 is the first with xCurrentTimeInt64, which the shim forwards.
  if (!g_Real || g_Real->iVersion < 2) throw std::runtime_error("no default SQLite file layer");
  g_Shim = sqlite3_vfs{};
  g_Shim.iVersion = 2;
  // Room for both file objects: with a 16-byte ShimFile and a real one of 120 bytes, SQLite would
  // allocate 136.
  g_Shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_Real->szOsFile;
  g_Shim.mxPathname = g_Real->mxPathname;
  g_Shim.zName = "pf-full-disk";
  g_Shim.xOpen = ShimOpen;
  g_Shim.xDelete = ShimDelete;
  g_Shim.xAccess = ShimAccess;
  g_Shim.xFullPathname = ShimFullPathname;
  g_Shim.xRandomness = ShimRandomness;
  g_Shim.xSleep = ShimSleep;
  g_Shim.xCurrentTime = ShimCurrentTime;
  g_Shim.xGetLastError = ShimGetLastError;
  g_Shim.xCurrentTimeInt64 = ShimCurrentTimeInt64;
  g_Full = false;
  g_Refused = 0;
  // The 1 makes this the default layer, so stores opened from now on without naming a layer use
  // it. Connections already open keep theirs.
  sqlite3_vfs_register(&g_Shim, 1);
}

FullDiskSimulation::~FullDiskSimulation() {
  // Stores opened through the shim must be closed before this point. Registering the real layer
  // again makes it the default once more.
  sqlite3_vfs_unregister(&g_Shim);
  sqlite3_vfs_register(g_Real, 1);
  g_Full = false;
}

// Stays in force until the simulation is destroyed; there is no call to free space again.
void FullDiskSimulation::Fill() { g_Full = true; }
int FullDiskSimulation::RefusedWrites() const { return g_Refused; }

}  // namespace pf::test
