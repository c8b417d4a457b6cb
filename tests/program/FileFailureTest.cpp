// Snapshots that cannot be written: an unwritable working directory, an
// existing read-only output file, a full disk and a file-size limit. Each
// ends the run at that file with "error: error saving texture to file" and
// the file's name and reason on the next line, status 255, leaves every file
// written before it intact and an earlier file of the failed name as it was,
// and no temporary file. Symlinks and FIFOs at output names are replaced.
//
// Root ignores permission bits, so as root the directory or file is made
// read-only by a read-only bind mount, and the full disk is a small tmpfs;
// the mounts live in a mount namespace of this process's own, so none of
// them outlives the test process or shows outside it. Where that cannot be
// arranged the case is skipped with the reason.
#include "ProgramRun.h"
#include "tests/support/DirectoryNames.h"
#include "tests/support/RunOutput.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

/** Progress lines printed before file n_file is written. */
const int p_lines_before_file[] = {2, 2, 3, 5, 7, 7};

/** Size of every file the run writes. */
const size_t n_file_size = size_t(n_run_file_size);

bool b_WriteFile(const std::string &s_path, const std::string &s_data)
{
	std::ofstream t_out(s_path, std::ios::binary);
	t_out << s_data;
	return bool(t_out.flush());
}

/**
 * Whether this process may mount: as root, in a mount namespace of its own
 * whose mounts do not propagate out. Decided once; r_s_why says why not.
 */
bool b_CanMount(std::string &r_s_why)
{
	static int n_state = -1;
	static std::string s_why;
	if(n_state < 0) {
		n_state = 0;
		if(geteuid() != 0)
			s_why = "not running as root";
		else if(unshare(CLONE_NEWNS) != 0)
			s_why = std::string("no mount namespace of its own: ") + std::strerror(errno);
		else if(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
			s_why = std::string("mounts cannot be made private: ") + std::strerror(errno);
		else
			n_state = 1;
	}
	r_s_why = s_why;
	return n_state == 1;
}

/** The run's working directory; unmounts what was mounted in it, then removes it. */
class CWorkDirectory {
	const CTempDirectory t_dir{"files"}; // removed after the destructor has unmounted
public:
	const std::string s_dir = t_dir.s_dir;

	~CWorkDirectory()
	{
		for(size_t i = v_mounts.size(); i > 0; -- i)
			umount2(v_mounts[i - 1].c_str(), MNT_DETACH);
	}

	std::string s_Path(const std::string &s_name) const { return s_dir + "/" + s_name; }

	/** Makes a file or directory read-only, for root too. */
	bool b_MakeReadOnly(const std::string &s_path, std::string &r_s_why)
	{
		if(geteuid() != 0) {
			struct stat t_stat;
			if(stat(s_path.c_str(), &t_stat) != 0 || chmod(s_path.c_str(), (S_ISDIR(t_stat.st_mode))? 0555 : 0444) != 0) {
				r_s_why = std::string("chmod: ") + std::strerror(errno);
				return false;
			}
			return true;
		}
		if(!b_CanMount(r_s_why))
			return false;
		if(mount(s_path.c_str(), s_path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
			r_s_why = std::string("bind mount: ") + std::strerror(errno);
			return false;
		}
		v_mounts.push_back(s_path);
		if(mount(nullptr, s_path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
			r_s_why = std::string("read-only remount: ") + std::strerror(errno);
			return false;
		}
		return true;
	}

	/** Mounts a tmpfs of n_bytes over the directory (root only). */
	bool b_MountSmallDisk(size_t n_bytes, std::string &r_s_why)
	{
		if(!b_CanMount(r_s_why))
			return false;
		const std::string s_options = "size=" + std::to_string(n_bytes) + ",mode=0700";
		if(mount("tmpfs", s_dir.c_str(), "tmpfs", 0, s_options.c_str()) != 0) {
			r_s_why = std::string("tmpfs: ") + std::strerror(errno);
			return false;
		}
		v_mounts.push_back(s_dir);
		return true;
	}

private:
	std::vector<std::string> v_mounts;
};

/**
 * Runs the program in r_dir and checks that it stopped at file n_file: the
 * progress up to that file, the error line and the file's reason (errno
 * n_errno), status 255, no file after it.
 */
void ExpectStoppedAtFile(const CWorkDirectory &r_dir, int n_file, int n_errno)
{
	TProgramRun t_run;
	RunProgram(t_run, {}, r_dir.s_dir);
	EXPECT_EQ(255, t_run.n_status) << t_run.s_stderr;
	EXPECT_EQ(s_RunProgress(p_lines_before_file[n_file]), t_run.s_stdout);
	EXPECT_EQ("error: error saving texture to file\n\t" + std::string(p_s_run_file_list[n_file]) +
		": " + std::strerror(n_errno) + "\n", t_run.s_stderr);
	for(int i = n_file + 1; i < 8; ++ i)
		EXPECT_FALSE(t_run.b_Exists(p_s_run_file_list[i])) << p_s_run_file_list[i];
}

/** The names a run of n_file complete files leaves, with s_extra (sorted). */
std::vector<std::string> v_RunNames(int n_file, const std::vector<std::string> &v_extra = {})
{
	std::vector<std::string> v_names(p_s_run_file_list, p_s_run_file_list + n_file);
	v_names.insert(v_names.end(), v_extra.begin(), v_extra.end());
	std::sort(v_names.begin(), v_names.end());
	return v_names;
}

/** Every file before n_file complete and consistent with the run. */
void ExpectEarlierFilesIntact(const CWorkDirectory &r_dir, int n_file)
{
	// the verifier's lines: "NAME: consistent" and so on
	const std::vector<std::string> v_verdicts = v_Lines(t_RunVerifier("'" + r_dir.s_dir + "'").s_output);
	ASSERT_EQ(8u, v_verdicts.size());
	for(int i = 0; i < n_file; ++ i) {
		EXPECT_EQ(n_file_size, s_ReadFile(r_dir.s_Path(p_s_run_file_list[i])).size()) << p_s_run_file_list[i];
		EXPECT_EQ(std::string(p_s_run_file_list[i]) + ": consistent", v_verdicts[i]);
	}
}

TEST(FileFailure, UnwritableWorkingDirectory)
{
	CWorkDirectory t_dir;
	ASSERT_FALSE(t_dir.s_dir.empty());
	ASSERT_TRUE(b_WriteFile(t_dir.s_Path("notes.txt"), "kept\n"));
	std::string s_why;
	if(!t_dir.b_MakeReadOnly(t_dir.s_dir, s_why))
		GTEST_SKIP() << "cannot make the directory unwritable: " << s_why;
	ExpectStoppedAtFile(t_dir, 0, (geteuid() == 0)? EROFS : EACCES);
	EXPECT_EQ((std::vector<std::string>{"notes.txt"}), v_DirectoryNames(t_dir.s_dir));
	EXPECT_EQ("kept\n", s_ReadFile(t_dir.s_Path("notes.txt")));
}

TEST(FileFailure, ExistingReadOnlyOutputFile)
{
	// the first file, the one after the clock stage, the last one the run can write
	for(int n_file : {0, 3, 5}) {
		SCOPED_TRACE(p_s_run_file_list[n_file]);
		CWorkDirectory t_dir;
		ASSERT_FALSE(t_dir.s_dir.empty());
		const std::string s_path = t_dir.s_Path(p_s_run_file_list[n_file]);
		const std::string s_old = "an older " + std::string(p_s_run_file_list[n_file]) + "\n";
		ASSERT_TRUE(b_WriteFile(s_path, s_old));
		std::string s_why;
		if(!t_dir.b_MakeReadOnly(s_path, s_why))
			GTEST_SKIP() << "cannot make an output file read-only: " << s_why;
		ExpectStoppedAtFile(t_dir, n_file, (geteuid() == 0)? EROFS : EACCES);
		ExpectEarlierFilesIntact(t_dir, n_file);
		EXPECT_EQ(s_old, s_ReadFile(s_path));
		EXPECT_EQ(v_RunNames(n_file + 1), v_DirectoryNames(t_dir.s_dir));
	}
}

/** RLIMIT_FSIZE of this process lowered for its children (restored when it goes); SIGXFSZ as it was. */
class CChildFileSizeLimit {
public:
	explicit CChildFileSizeLimit(rlim_t n_bytes)
	{
		getrlimit(RLIMIT_FSIZE, &t_saved);
		struct rlimit t_limit = t_saved;
		t_limit.rlim_cur = n_bytes;
		b_set = setrlimit(RLIMIT_FSIZE, &t_limit) == 0;
	}
	~CChildFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &t_saved); }
	bool b_set;

private:
	struct rlimit t_saved;
};

TEST(FileFailure, FullDiskOrFileSizeLimit)
{
	// the disk: room for the first n files (65 pages of 4 KiB each) and a few
	// pages more; the limit: less than one file (as "ulimit -f 100"). An
	// earlier file of the failing name stays as it was.
	const struct TCase {
		const char *p_s_case;
		int n_file;
		bool b_disk;
		int n_errno;
	} p_case_list[] = {
		{"full disk at 1_empty.tga", 1, true, ENOSPC},
		{"full disk at 4_left.tga", 4, true, ENOSPC},
		{"file-size limit", 0, false, EFBIG}
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		CWorkDirectory t_dir;
		ASSERT_FALSE(t_dir.s_dir.empty());
		std::string s_why;
		if(r_case.b_disk && !t_dir.b_MountSmallDisk(size_t(r_case.n_file * 65 + 4) * 4096, s_why)) {
			std::printf("note: skipped, cannot mount a small disk: %s\n", s_why.c_str());
			continue;
		}
		const std::string s_name = p_s_run_file_list[r_case.n_file];
		const std::string s_old = "an older " + s_name + "\n";
		ASSERT_TRUE(b_WriteFile(t_dir.s_Path(s_name), s_old));
		if(r_case.b_disk)
			ExpectStoppedAtFile(t_dir, r_case.n_file, r_case.n_errno);
		else {
			CChildFileSizeLimit t_limit(100 * 1024);
			ASSERT_TRUE(t_limit.b_set);
			ExpectStoppedAtFile(t_dir, r_case.n_file, r_case.n_errno);
		}
		ExpectEarlierFilesIntact(t_dir, r_case.n_file);
		EXPECT_EQ(s_old, s_ReadFile(t_dir.s_Path(s_name)));
		EXPECT_EQ(v_RunNames(r_case.n_file + 1), v_DirectoryNames(t_dir.s_dir)); // no temporary file left
	}
}

TEST(FileFailure, LinksAndFIFOsAtOutputNamesAreReplacedNotFollowed)
{
	// a FIFO opened for writing would block the run for ever (the run's alarm
	// ends it); a link would be written through to its target
	CWorkDirectory t_dir, t_outside;
	ASSERT_FALSE(t_dir.s_dir.empty());
	ASSERT_FALSE(t_outside.s_dir.empty());
	const std::string s_target = t_outside.s_Path("target"), s_dangling = t_outside.s_Path("dangling");
	ASSERT_TRUE(b_WriteFile(s_target, "target\n"));
	ASSERT_EQ(0, mkfifo(t_dir.s_Path(p_s_run_file_list[0]).c_str(), 0666));
	ASSERT_EQ(0, symlink(s_target.c_str(), t_dir.s_Path(p_s_run_file_list[1]).c_str()));
	ASSERT_EQ(0, symlink(s_dangling.c_str(), t_dir.s_Path(p_s_run_file_list[2]).c_str()));
	ASSERT_EQ(0, symlink("/dev/full", t_dir.s_Path(p_s_run_file_list[3]).c_str()));

	TProgramRun t_run;
	RunProgram(t_run, {}, t_dir.s_dir);
	EXPECT_EQ(255, t_run.n_status) << t_run.s_stderr; // the default run's end, in the box filter
	EXPECT_EQ(s_RunProgress(9), t_run.s_stdout);
	for(int i = 0; i < 6; ++ i) {
		struct stat t_stat;
		ASSERT_EQ(0, lstat(t_dir.s_Path(p_s_run_file_list[i]).c_str(), &t_stat));
		ASSERT_TRUE(S_ISREG(t_stat.st_mode)) << p_s_run_file_list[i];
	}
	ExpectEarlierFilesIntact(t_dir, 6);
	EXPECT_EQ("target\n", s_ReadFile(s_target));
	EXPECT_EQ(std::vector<std::string>{"target"}, v_DirectoryNames(t_outside.s_dir));
	struct stat t_device;
	ASSERT_EQ(0, stat("/dev/full", &t_device));
	EXPECT_TRUE(S_ISCHR(t_device.st_mode));
}

TEST(FileFailure, LeftoverTemporaryFilesOfTheSameProcessIdArePassedOver)
{
	// a run killed earlier in a container whose process ids start again
	// leaves the temporary names this run's process id gives first: they are
	// another run's, kept as they are, and every file is still written
	CWorkDirectory t_dir;
	ASSERT_FALSE(t_dir.s_dir.empty());
	const std::string s_leftover = "a killed run's unfinished file\n";
	const auto s_TempName = [](long n_pid, int n_attempt) {
		return ".kestrava-" + std::to_string(n_pid) + "-" + std::to_string(n_attempt) + ".tmp";
	};
	const pid_t n_pid = n_StartProgram(t_dir.s_dir, [&]() {
		const int n_null = open("/dev/null", O_RDWR);
		dup2(n_null, STDIN_FILENO);
		dup2(n_null, STDOUT_FILENO);
		dup2(n_null, STDERR_FILENO);
		for(int n_attempt : {0, 1, 2}) {
			// the program keeps this process id across the exec
			if(!b_WriteFile(s_TempName(getpid(), n_attempt), s_leftover))
				_exit(125);
		}
	}, {"--portable-filter"});
	const int n_status = n_WaitProgram(n_pid);
	ASSERT_TRUE(WIFEXITED(n_status)) << "ended by signal " << WTERMSIG(n_status);
	ASSERT_NE(125, WEXITSTATUS(n_status)) << "the leftovers could not be made";
	EXPECT_EQ(0, WEXITSTATUS(n_status));
	ExpectEarlierFilesIntact(t_dir, n_run_file_num);
	std::vector<std::string> v_expected = v_RunNames(n_run_file_num);
	for(int n_attempt : {0, 1, 2}) {
		const std::string s_name = s_TempName(n_pid, n_attempt);
		EXPECT_EQ(s_leftover, s_ReadFile(t_dir.s_Path(s_name))) << s_name;
		v_expected.push_back(s_name);
	}
	std::sort(v_expected.begin(), v_expected.end());
	EXPECT_EQ(v_expected, v_DirectoryNames(t_dir.s_dir)); // and no temporary file of this run's
}

} // namespace

TEST(FileFailure, ARecordThatCannotBeWrittenIsOneErrorLineAndStatus2)
{
	// the run itself completes in its own directory; the record goes to a
	// directory of its own: read-only, a full disk, or a directory at its name
	const struct {
		const char *p_s_case;
		int n_blocked; ///< 0: read-only; 1: full disk; 2: a directory at the name
		int n_errno;
	} p_case_list[] = {
		{"read-only directory", 0, (geteuid() == 0)? EROFS : EACCES},
		{"full disk", 1, ENOSPC},
		{"a directory at the name", 2, EISDIR}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		CWorkDirectory t_dir, t_record_dir;
		ASSERT_FALSE(t_dir.s_dir.empty() || t_record_dir.s_dir.empty());
		const std::string s_record = t_record_dir.s_Path("run.json");
		std::string s_why;
		bool b_ready = true;
		if(r_case.n_blocked == 0)
			b_ready = t_record_dir.b_MakeReadOnly(t_record_dir.s_dir, s_why);
		else if(r_case.n_blocked == 1) {
			// one page, taken by an earlier file: the record's first page finds no room
			b_ready = t_record_dir.b_MountSmallDisk(4096, s_why);
			if(b_ready) {
				ASSERT_TRUE(b_WriteFile(t_record_dir.s_Path("filler"), std::string(4096, 'x')));
			}
		} else
			ASSERT_EQ(0, mkdir(s_record.c_str(), 0700));
		if(!b_ready) {
			std::printf("note: skipped, %s\n", s_why.c_str());
			continue;
		}
		const std::vector<std::string> v_names_before = v_DirectoryNames(t_record_dir.s_dir);
		TProgramRun t_run;
		RunProgram(t_run, {}, t_dir.s_dir, {"--portable-filter", "--record", s_record});
		EXPECT_EQ(2, t_run.n_status);
		EXPECT_EQ(s_RunProgress(n_run_progress_num), t_run.s_stdout);
		EXPECT_EQ("error: cannot write the record " + s_record + ": " + std::strerror(r_case.n_errno) + "\n",
			t_run.s_stderr);
		EXPECT_EQ(v_RunNames(n_run_file_num), v_DirectoryNames(t_dir.s_dir));
		EXPECT_EQ(v_names_before, v_DirectoryNames(t_record_dir.s_dir)); // no temporary file left
	}
}
