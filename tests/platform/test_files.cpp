// Files, searches, path mapping and module paths of the platform layer.
#include <windows.h>
#include <vt/ext.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <set>
#include <string>

namespace {

// The ASSERT_ macros return without a value, so a function that answers a string can use only
// EXPECT_ here.
std::u16string Handheld(const std::string& host) {
  WCHAR buf[1024];
  EXPECT_TRUE(VtHandheldPath(host.c_str(), buf, 1024));
  return buf;
}

// Works on its own copy, one UTF-16 unit at a time; that is enough for the plain ASCII paths of
// these tests.
std::u16string Upper(std::u16string s) {
  for (char16_t& c : s) c = towupper16(c);
  return s;
}

// Each test gets a fresh folder of its own. P spells a path in it for the calls under test and
// Host spells the same path for the host, so that what one side does is checked through the other.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/vtfilesXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The trailing backslash lets P append a name directly: P(u"a") is \tmp\vtfiles...\a, and P of
    // an empty name is the folder itself.
    root_ = Handheld(dir_) + u"\\";
  }
  // Takes the whole tree, so a test may leave files, folders and links behind.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // A handheld path inside the test's folder.
  std::u16string P(const std::u16string& rel) const { return root_ + rel; }
  std::string Host(const std::string& rel) const { return dir_ + "/" + rel; }

  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next call looks at it. An existing file is replaced.
  void WriteHost(const std::string& rel, const std::string& text) const { std::ofstream(Host(rel)) << text; }
  // A file that cannot be opened reads as an empty string, so a comparison with some text also
  // shows that the file exists under exactly this spelling.
  std::string ReadHost(const std::string& rel) const {
    std::ifstream in(Host(rel));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Nothing is checked here: the caller gets the handle and the last error just as CreateFileW
  // left them.
  HANDLE Open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition) const {
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  std::string dir_;
  std::u16string root_;
};

TEST_F(Files, OpenFindsEachComponentWithoutRegardToCase) {
  ASSERT_EQ(mkdir(Host("Data").c_str(), 0777), 0);
  WriteHost("Data/Game.kvd", "resource");
  // The whole path spelled in capitals, the temporary folder included.
  std::u16string path = Upper(P(u"data\\game.kvd"));
  // Makes sure that the folders above the test's own one are in the wrong case too, so that the
  // search has to work from the root down.
  ASSERT_EQ(path.substr(0, 5), u"\\TMP\\");
  HANDLE h = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
  // The buffer is larger than the file; got, 8 here, tells how much of it counts.
  EXPECT_EQ(std::string(buf, got), "resource");
  EXPECT_TRUE(CloseHandle(h));
  // The mapping answers the spelling found on disk, not the capitals it was given.
  EXPECT_EQ(VtHostPath(path.c_str()), Host("Data/Game.kvd"));

  // A new file goes into the folder as found, spelled as asked for.
  h = Open(P(u"DATA\\New.Txt"), GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  // stat regards case, so this shows both halves: the existing Data was used, and New.Txt kept the
  // spelling of the request.
  EXPECT_EQ(stat(Host("Data/New.Txt").c_str(), &st), 0);
  // A folder DATA beside Data would mean that the path had been created as spelled instead of
  // looked up.
  EXPECT_NE(stat(Host("DATA").c_str(), &st), 0);
}

TEST_F(Files, DispositionsAndTheirErrors) {
  WriteHost("f.bin", "0123456789");
  HANDLE h = Open(P(u"f.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A successful open reports here through the last error, so it has to be read before another
  // call can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "succeeds on an existing file";
  EXPECT_EQ(GetFileSize(h, nullptr), 0u) << "and truncates it";
  CloseHandle(h);

  WriteHost("g.bin", "abc");
  h = Open(P(u"g.bin"), GENERIC_READ, 0, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // OPEN_ALWAYS gives the same last error as CREATE_ALWAYS on an existing file but keeps the
  // contents, the 3 bytes of "abc".
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  CloseHandle(h);

  // The rows run in order in one folder that already holds g.bin. The second "missing" row also
  // shows that the first one created nothing. A missing last name and a missing folder have
  // different errors, and CREATE_NEW on an existing file fails with ERROR_FILE_EXISTS, not with
  // the ERROR_ALREADY_EXISTS of the successful opens above.
  struct Case {
    const char16_t* path;
    DWORD disposition;
    DWORD error;  // 0: opens
  } cases[] = {
      {u"new1", CREATE_ALWAYS, 0},
      {u"new2", OPEN_ALWAYS, 0},
      {u"g.bin", CREATE_NEW, ERROR_FILE_EXISTS},
      {u"missing", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {u"missing", TRUNCATE_EXISTING, ERROR_FILE_NOT_FOUND},
      {u"nofolder\\x", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"nofolder\\x", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"", OPEN_EXISTING, ERROR_ACCESS_DENIED},  // the folder itself
  };
  for (const Case& c : cases) {
    // A value that no row expects, so that both the 0 after a success and the error after a
    // failure must have been set by this very open.
    SetLastError(1234);
    h = Open(P(c.path), GENERIC_WRITE, 0, c.disposition);
    if (c.error == 0) {
      EXPECT_NE(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), 0u);
      CloseHandle(h);
    } else {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error) << VtToUtf8(c.path) << " " << c.disposition;
    }
  }
}

// A FIFO, a socket or a symbolic link to a FIFO where a file is expected:
// every open (an existence check too) answers at once, and refuses it; the
// file is left as it was. A FIFO nobody writes to would block a plain open.
TEST_F(Files, FilesThatAreNoRegularFilesAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(Host("pipe.kvd").c_str(), 0666), 0);
  // The link leads to the FIFO, so a check of the link itself would not be enough: its target has
  // to be looked at.
  ASSERT_EQ(symlink(Host("pipe.kvd").c_str(), Host("link.kvd").c_str()), 0);
  // Binding the socket is what puts a file of that kind into the folder; nobody needs to listen on
  // it.
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = Host("sock.kvd");
  // sun_path is a short fixed array. The strict comparison leaves room for the terminating zero,
  // which the copy below takes along with its + 1.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const DWORD accesses[] = {0, GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  const DWORD dispositions[] = {OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING, CREATE_ALWAYS};
  // The FIFO comes twice, once in capitals, so that the refusal is also met after the search
  // without regard to case.
  for (const char16_t* name : {u"pipe.kvd", u"PIPE.KVD", u"link.kvd", u"sock.kvd"}) {
    for (DWORD access : accesses) {
      for (DWORD disposition : dispositions) {
        // TRUNCATE_EXISTING requires write access, so it is left out for the two accesses without
        // it: 16 pairs less 2 make 14 opens for each name.
        if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) continue;
        SCOPED_TRACE(VtToUtf8(name) + " access " + std::to_string(access) + " disposition " +
                     std::to_string(disposition));
        // The open runs on a thread of its own, so that one that blocks fails the test instead of
        // hanging it. The last error belongs to the thread, so it is set and read there and handed
        // back with the handle.
        auto opened = std::async(std::launch::async, [&] {
          SetLastError(1234);
          HANDLE h = Open(P(name), access, FILE_SHARE_READ, disposition);
          return std::make_pair(h, GetLastError());
        });
        if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
          // Unblock the open by a writer, then fail.
          int fd = open(Host("pipe.kvd").c_str(), O_RDWR | O_NONBLOCK);
          // The opener must have ended before FAIL returns: the destructor of a future from
          // std::async waits for its thread, so leaving with the open still blocked would hang the
          // test after all.
          opened.wait();
          if (fd >= 0) close(fd);
          FAIL() << "the open waited";
        }
        auto [h, error] = opened.get();
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        // The same error for every pair, even for OPEN_ALWAYS and CREATE_ALWAYS, which would
        // otherwise be free to make a file.
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
      }
    }
    // The existence check the libraries make is an open without access.
    HANDLE h = Open(P(name), 0, 0, OPEN_EXISTING);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << VtToUtf8(name);
  }
  close(sock);
  struct stat st;
  // lstat looks at the entry itself and does not follow a link, so something else put in the
  // FIFO's place would show.
  ASSERT_EQ(lstat(Host("pipe.kvd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left where it is";
  // A regular file beside them still opens.
  WriteHost("file.kvd", "data");
  HANDLE h = Open(P(u"file.kvd"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "data");
  CloseHandle(h);
}

// Two opens go together only if each one's access is allowed by the other's share mode, so the
// check runs both ways. In the second row the first handle does not share writing; in the fifth
// the second open does not share the reading that the first already does.
TEST_F(Files, SharingBetweenHandles) {
  WriteHost("s.bin", "x");
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
      {GENERIC_READ | GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ, false},
      {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, 0, false},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_READ | GENERIC_WRITE, 0, 0, FILE_SHARE_READ, true},  // an existence check clashes with nothing
  };
  for (const Case& c : cases) {
    // The two handles name the file in different case, so the clash has to be found by the file
    // and not by the spelling.
    HANDLE a = Open(P(u"S.BIN"), c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = Open(P(u"s.bin"), c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second) << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                                  << c.share2;
    if (b == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
      CloseHandle(b);
    }
    // Closed before the next row, which would otherwise clash with this handle too.
    CloseHandle(a);
  }
  // A file open without sharing can be neither truncated nor deleted.
  HANDLE a = Open(P(u"s.bin"), GENERIC_READ, 0, OPEN_EXISTING);
  // The refusal has to come before the truncation; the file still reading "x" below shows that it
  // did.
  EXPECT_EQ(Open(P(u"s.bin"), GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileW(P(u"s.bin").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadHost("s.bin"), "x");
  CloseHandle(a);
  // The same delete that failed above succeeds once the handle is closed, so closing gives up the
  // claim on the file.
  EXPECT_TRUE(DeleteFileW(P(u"s.bin").c_str()));
  EXPECT_FALSE(CloseHandle(a)) << "a handle closes once";
}

TEST_F(Files, ReadWriteSeekAndEnd) {
  HANDLE h = Open(P(u"rw.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  // A move by 0 from the current place is the way to ask for the pointer; it stands after the 11
  // bytes written.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 11u);
  // 11 - 5 = 6, the offset of "world".
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  char buf[32] = {};
  EXPECT_TRUE(ReadFile(h, buf, 32, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  // The end of the file is no error: the call succeeds and only the count of 0 tells it.
  EXPECT_TRUE(ReadFile(h, buf, 32, &n, nullptr)) << "reading at the end succeeds";
  EXPECT_EQ(n, 0u);

  // The failure value is also the largest possible low half of an offset, so the last error is
  // checked with it.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 11u) << "a failed seek does not move";

  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  // The file ends where the pointer stands, so the seek to 5 decides that "hello" remains.
  EXPECT_TRUE(SetEndOfFile(h));
  // Starts as something other than 0, so that the 0 expected below must have been written by
  // GetFileSize.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 5u);
  EXPECT_EQ(high, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(ReadHost("rw.bin"), "hello");

  h = Open(P(u"rw.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // The handle was opened for reading only, and it is the handle's access that counts, not the
  // file's permission.
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, EachHandleHasItsOwnPointerAndAWritePastTheEndFillsTheGap) {
  // Both handles must share writing: this one because it lets the other open in, the reader
  // because this one already holds write access.
  HANDLE w = Open(P(u"gap.bin"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(w, "abc", 3, &n, nullptr));
  // Seeking beyond the end is allowed. The next write puts "z" at offset 6, so the file becomes 7
  // bytes long, with zeros at offsets 3 to 5.
  EXPECT_EQ(SetFilePointer(w, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_TRUE(WriteFile(w, "z", 1, &n, nullptr));
  EXPECT_EQ(SetFilePointer(w, 0, nullptr, FILE_CURRENT), 7u);
  HANDLE r = Open(P(u"gap.bin"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(r, buf, 2, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "ab") << "a new handle starts at the beginning";
  // Asks for 16 bytes and gets the 5 that are left after the first two.
  EXPECT_TRUE(ReadFile(r, buf, 16, &n, nullptr));
  // The length is given because the text holds zeros, at which a plain literal would end.
  EXPECT_EQ(std::string(buf, n), std::string("c\0\0\0z", 5));
  EXPECT_EQ(SetFilePointer(w, 0, nullptr, FILE_CURRENT), 7u) << "the other handle's reads do not move it";
  CloseHandle(r);
  CloseHandle(w);
}

TEST_F(Files, MoveCopyDeleteAndFolders) {
  WriteHost("a.txt", "alpha");
  WriteHost("b.txt", "beta");
  // B.TXT finds the existing b.txt, so a target counts as taken in whatever case it is spelled.
  EXPECT_FALSE(MoveFileW(P(u"a.txt").c_str(), P(u"B.TXT").c_str())) << "never replaces";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileW(P(u"a.txt").c_str(), P(u"c.txt").c_str()));
  // The search for the target finds the source itself. That must not count as a file in the way,
  // or a name could never change its case.
  EXPECT_TRUE(MoveFileW(P(u"c.txt").c_str(), P(u"C.txt").c_str())) << "a change of case only";
  EXPECT_EQ(ReadHost("C.txt"), "alpha");
  EXPECT_FALSE(MoveFileW(P(u"zz").c_str(), P(u"yy").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // TRUE asks the copy to fail if the target exists; with FALSE below the same copy replaces it.
  EXPECT_FALSE(CopyFileW(P(u"c.txt").c_str(), P(u"b.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFileW(P(u"c.txt").c_str(), P(u"b.txt").c_str(), FALSE));
  EXPECT_EQ(ReadHost("b.txt"), "alpha");
  // A copy that emptied its target first would lose the text here, so the contents are checked as
  // well as the refusal.
  EXPECT_FALSE(CopyFileW(P(u"c.txt").c_str(), P(u"c.txt").c_str(), FALSE)) << "onto itself";
  EXPECT_EQ(ReadHost("C.txt"), "alpha");

  EXPECT_TRUE(DeleteFileW(P(u"B.txt").c_str()));
  // Already deleted under its other spelling, so nothing is left to find.
  EXPECT_FALSE(DeleteFileW(P(u"b.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_TRUE(CreateDirectoryW(P(u"Sub").c_str(), nullptr));
  // On the host Sub and sub could stand side by side; here the second counts as existing.
  EXPECT_FALSE(CreateDirectoryW(P(u"sub").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last folder of a path is made; a missing parent is an error of the path.
  EXPECT_FALSE(CreateDirectoryW(P(u"no\\sub").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  WriteHost("Sub/in", "");
  // Even an empty file keeps its folder from being removed, and the folder goes once the file is
  // deleted.
  EXPECT_FALSE(RemoveDirectoryW(P(u"SUB").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(DeleteFileW(P(u"sub\\IN").c_str()));
  EXPECT_TRUE(RemoveDirectoryW(P(u"SUB").c_str()));
}

TEST_F(Files, ReadOnlyAttributeFollowsTheWritePermission) {
  WriteHost("r.txt", "keep");
  EXPECT_EQ(GetFileAttributesW(P(u"r.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(SetFileAttributesW(P(u"R.TXT").c_str(), FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(stat(Host("r.txt").c_str(), &st), 0);
  // 0222 is the write bit of owner, group and others: none of the three may be left.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_NE(GetFileAttributesW(P(u"r.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // Expected whoever runs the test, even root, whom the host's permission bits alone would not
  // stop.
  EXPECT_EQ(Open(P(u"r.txt"), GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // On the host the folder's permission decides about a deletion, not the file's, so the attribute
  // has to be looked at before the file is removed.
  EXPECT_FALSE(DeleteFileW(P(u"r.txt").c_str()));
  // FILE_ATTRIBUTE_NORMAL means no other attribute, so setting it gives the write permission back.
  EXPECT_TRUE(SetFileAttributesW(P(u"r.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(P(u"r.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(ReadHost("r.txt"), "keep");

  // root_ ends in a backslash, so a folder is also found with one behind its name.
  EXPECT_NE(GetFileAttributesW(root_.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesW(P(u"none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(P(u"none\\x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, FindMatchesStarAndQuestionMark) {
  // Every file gets 5 bytes, the size that each result is checked for below.
  for (const char* name : {"a.kvd", "B.KVD", "c.txt", "noext"}) WriteHost(name, "12345");
  ASSERT_EQ(mkdir(Host("sub").c_str(), 0777), 0);
  // As on Windows, "*.*" also matches names without a dot, and "NOEXT.*" matches noext. The
  // entries "." and ".." are not among the results expected of "*".
  struct Case {
    const char16_t* pattern;
    std::set<std::string> names;
  } cases[] = {
      {u"*.kvd", {"a.kvd", "B.KVD"}},
      {u"?.txt", {"c.txt"}},
      {u"*", {"a.kvd", "B.KVD", "c.txt", "noext", "sub"}},
      {u"*.*", {"a.kvd", "B.KVD", "c.txt", "noext", "sub"}},
      {u"NOEXT.*", {"noext"}},
      {u"b.kvd", {"B.KVD"}},
      {u"x*", {}},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW fd;
    std::set<std::string> found;
    HANDLE h = FindFirstFileW(P(c.pattern).c_str(), &fd);
    // A pattern without a match gives no handle at all, so found stays empty, which is what the
    // "x*" row expects.
    if (h == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    } else {
      // The first match comes from FindFirstFileW itself, so it has to be handled before
      // FindNextFileW overwrites fd.
      do {
        found.insert(VtToUtf8(fd.cFileName));
        bool folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        EXPECT_EQ(folder, VtToUtf8(fd.cFileName) == "sub");
        if (!folder) {
          EXPECT_EQ(fd.nFileSizeLow, 5u);
        }
      } while (FindNextFileW(h, &fd));
      // FindNextFileW answers FALSE at the end as well as on a failure; only this error tells that
      // the list was complete.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
      EXPECT_TRUE(FindClose(h));
    }
    EXPECT_EQ(found, c.names) << VtToUtf8(c.pattern);
  }
  WIN32_FIND_DATAW fd;
  EXPECT_EQ(FindFirstFileW(P(u"nofolder\\*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(Paths, HandheldAndHostForms) {
  // With no such folder on the host there is no spelling to look up, so the names come back as
  // given and only the separators change.
  EXPECT_EQ(VtHostPath(u"\\no-such-root-vt\\b\\c.kvd"), "/no-such-root-vt/b/c.kvd");
  // Doubled separators become one, and one at the end is dropped.
  EXPECT_EQ(VtHostPath(u"/no-such-root-vt//b/"), "/no-such-root-vt/b");
  EXPECT_EQ(VtHostPath(u"rel-vt\\x.bin"), "rel-vt/x.bin") << "relative paths stay relative";
  EXPECT_EQ(VtHostPath(u"\\"), "/");
  WCHAR buf[8];
  EXPECT_TRUE(VtHandheldPath("/a/b", buf, 8));
  EXPECT_EQ(std::u16string(buf), u"\\a\\b");
  // This path needs 8 units and a terminating zero, one more than the buffer has; the shorter one
  // above takes 5.
  EXPECT_FALSE(VtHandheldPath("/a/b/c/d", buf, 8));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Characters of two, three and four UTF-8 bytes; the last is a surrogate pair in UTF-16, which
  // has to be joined into one sequence.
  EXPECT_EQ(VtToUtf8(u"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(VtFromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"\u00e9\u20ac\U0001F600");
  // The byte 0xFF occurs in no UTF-8 text and becomes U+FFFD, while the letters around it stay.
  // The literal is split because "b" would otherwise be read as a digit of the escape.
  EXPECT_EQ(VtFromUtf8("a\xFF" "b"), u"a\uFFFDb");
}

TEST(ModulePath, ProgramAndLibraryNames) {
  WCHAR name[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, name, MAX_PATH * 4);
  ASSERT_GT(n, 0u);
  std::u16string path(name, n);
  const std::u16string program = u"\\test_platform";
  ASSERT_GE(path.size(), program.size());
  // Only the end is compared, because the folder depends on where the build lies.
  EXPECT_EQ(path.substr(path.size() - program.size()), program);
  EXPECT_EQ(path[0], u'\\');

  WCHAR again[MAX_PATH * 4];
  // The handle of the program itself, asked for explicitly, has to give the same path as a null
  // module.
  EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), again, MAX_PATH * 4), n);

  WCHAR small[5];
  // A path that does not fit answers the buffer's size: here 4 characters and the terminating zero
  // in 5 units.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u) << "cut to fit";
  EXPECT_EQ(small[4], 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // A library by its dlopen handle and by an address inside it.
  void* lib = dlopen("libvtplatform.so", RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD gives a handle only if the library is loaded already, so null would mean that the
  // test does not run against the shared library.
  ASSERT_NE(lib, nullptr);
  const std::u16string libName = u"\\libvtplatform.so";
  for (HMODULE module : {static_cast<HMODULE>(lib), reinterpret_cast<HMODULE>(reinterpret_cast<void*>(&CreateFileW))}) {
    n = GetModuleFileNameW(module, name, MAX_PATH * 4);
    ASSERT_GT(n, libName.size());
    EXPECT_EQ(std::u16string(name + n - libName.size(), name + n), libName);
  }
  // The Windows name finds the host library: the case is ignored and vtplatform.dll stands for
  // libvtplatform.so.
  EXPECT_EQ(GetModuleHandleW(u"VTPLATFORM.DLL"), static_cast<HMODULE>(lib));
  EXPECT_EQ(GetModuleHandleW(u"nothing-like-it.dll"), nullptr);
  // A dlopen with RTLD_NOLOAD still counts as a reference, so it is given back.
  dlclose(lib);
}

}  // namespace
