// The verifier over the directory of a real run, and its command line.
#include "ProgramRun.h"
#include "tests/support/RunOutput.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

namespace {

// Fills a directory with a run of the program or by hand, starts the verifier on it and compares
// its exit status and text with what that directory must give. Status 0 covers missing files too,
// 1 means that a file was judged inconsistent, and 2 that the verifier could not do its work or
// was called wrongly. t_RunVerifier takes the arguments as one string and gives one text back,
// while t_Verify takes a list, keeps the two output streams apart and can change the verifier's
// surroundings. Since the clock and the stamp checks go by modification times, a test that sets
// them must do so after its last write to the file.
std::time_t n_ModificationTime(const std::string &s_path)
{
	struct stat t_stat;
	return (stat(s_path.c_str(), &t_stat) == 0)? t_stat.st_mtime : 0;
}

// The assertion returns from this helper alone: when the time cannot be set the test is marked
// failed, but its next statements still run.
void SetModificationTime(const std::string &s_path, std::time_t n_time)
{
	// utimensat takes the access time first and the modification time second. Both are set to the
	// whole second.
	const struct timespec p_times[2] = {{n_time, 0}, {n_time, 0}};
	ASSERT_EQ(utimensat(AT_FDCWD, s_path.c_str(), p_times, 0), 0) << s_path;
}

/** "HH:MM" of a moment in UTC. */
std::string s_UTCClock(std::time_t n_time)
{
	std::tm t_utc = {};
	// gmtime_r ignores TZ, so the text does not depend on the zone the tests run in. For the clock
	// of another zone the caller adds the offset first, as n_written + 5 * 3600 + 17 * 60.
	gmtime_r(&n_time, &t_utc);
	char p_s_text[16];
	std::strftime(p_s_text, sizeof(p_s_text), "%H:%M", &t_utc);
	return p_s_text;
}

/** The line of one file in the verifier's line form. */
std::string s_LineOf(const std::string &s_output, const std::string &s_name)
{
	for(const std::string &r_s_line : v_Lines(s_output)) {
		// rfind from position 0 can match nowhere but at the start of the line, and the ": " makes
		// sure that the whole name matched. Without such a line the result is empty, which fails a
		// comparison with any verdict.
		if(r_s_line.rfind(s_name + ": ", 0) == 0)
			return r_s_line;
	}
	return "";
}

// The same to the nanosecond, for the comparison with a stamp, where a single nanosecond decides
// whether a file counts as left.
void SetModificationTime(const std::string &s_path, const struct timespec &r_time)
{
	const struct timespec p_times[2] = {r_time, r_time};
	ASSERT_EQ(utimensat(AT_FDCWD, s_path.c_str(), p_times, 0), 0) << s_path;
}

struct timespec t_Modified(const std::string &s_path)
{
	// Zeroed first, so that a failed stat gives time 0 instead of indeterminate values.
	struct stat t_stat = {};
	stat(s_path.c_str(), &t_stat);
	return t_stat.st_mtim;
}

struct timespec t_Shifted(struct timespec t_time, long n_nanoseconds)
{
	// The nanoseconds must end within 0 to 999999999, or utimensat refuses the time. {10 s, 0 ns}
	// shifted by -1 has -1 ns here; the first loop takes one second and adds 1000000000, giving {9
	// s, 999999999 ns}. {10 s, 5 ns} shifted by 1000000000 passes the second loop once and becomes
	// {11 s, 5 ns}.
	t_time.tv_nsec += n_nanoseconds;
	for(; t_time.tv_nsec < 0; t_time.tv_nsec += 1000000000L)
		-- t_time.tv_sec;
	for(; t_time.tv_nsec >= 1000000000L; t_time.tv_nsec -= 1000000000L)
		++ t_time.tv_sec;
	return t_time;
}

/** Whether the tests run in a build with AddressSanitizer, which cannot start in a small address space. */
bool b_AddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
	return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
	// Clang is asked through __has_feature. The question has a condition of its own, because a
	// preprocessor that lacks __has_feature could not parse the call next to the defined() test.
	return true;
#else
	return false;
#endif
#else
	return false;
#endif
}

} // namespace

// How far a run gets is left open up to a point: each verdict is compared with what is really in
// the directory, so a run that stopped early passes as long as its files have no gap.
TEST(VerifyRun, EveryFileOfARealRunIsConsistent)
{
	TProgramRun t_run;
	RunProgram(t_run);
	const TVerifyRun t_verify = t_RunVerifier("'" + t_run.s_dir + "'");
	EXPECT_EQ(t_verify.n_status, 0) << t_verify.s_output << "\nprogram stderr:\n" << t_run.s_stderr;
	const std::vector<std::string> v_lines = v_Lines(t_verify.s_output);
	// Fatal, because the loop below indexes eight lines.
	ASSERT_EQ(v_lines.size(), 8u) << t_verify.s_output;
	// a run stops at its first failure: what it wrote is a prefix of the order
	bool b_stopped = false;
	for(int i = 0; i < 8; ++ i) {
		const std::string s_name = p_s_run_file_list[i];
		const bool b_written = t_run.b_Exists(s_name);
		EXPECT_FALSE(b_written && b_stopped) << s_name << " written after a missing file";
		// Once set it stays set. If file 6 is missing, b_stopped is true from then on, and a file
		// 7 that exists fails the check above in the next round.
		b_stopped |= !b_written;
		EXPECT_EQ(v_lines[i], s_name + ((b_written)? ": consistent" : ": missing"));
	}
	// here the run gets at least through both multiple render targets
	EXPECT_TRUE(t_run.b_Exists("5_right.tga")) << t_run.s_stderr;
	// Status 0 claims a complete run, so the last file in the order must exist as well.
	if(t_run.n_status == 0) {
		EXPECT_TRUE(t_run.b_Exists("7_clock_box_glsl.tga"));
	}
}

// One changed bit in one pixel must be enough for an inconsistent verdict, with the right count
// and position in the reason.
TEST(VerifyRun, DamagedFileOfARealRunFailsTheCheck)
{
	TProgramRun t_run;
	RunProgram(t_run);
	ASSERT_TRUE(t_run.b_Exists("3_clock.tga")) << t_run.s_stderr;
	std::vector<unsigned char> v_clock = t_run.v_File("3_clock.tga");
	// 18 header bytes and 256 * 256 pixels of 4 bytes make 262162. The size is checked before the
	// byte at 18 + 257 * 4 = 1046, the first of pixel (1, 1), is changed.
	ASSERT_EQ(v_clock.size(), 262162u);
	// pixel (1, 1), in the noise outside the face
	v_clock[18 + (256 + 1) * 4] ^= 0x80;
	// The stream is a temporary that is destroyed at the end of this statement, so the file is
	// flushed and closed before the verifier reads it.
	std::ofstream(t_run.s_dir + "/3_clock.tga", std::ios::binary).write(
		reinterpret_cast<const char*>(v_clock.data()), std::streamsize(v_clock.size()));
	const TVerifyRun t_verify = t_RunVerifier("'" + t_run.s_dir + "'");
	EXPECT_EQ(t_verify.n_status, 1) << t_verify.s_output;
	EXPECT_NE(t_verify.s_output.find("3_clock.tga: inconsistent: 1 pixels outside the face differ from the noise, "
		"first at (1, 1)"), std::string::npos) << t_verify.s_output;
	// The damage is charged to the clock alone; the noise file it is compared with keeps its
	// verdict.
	EXPECT_NE(t_verify.s_output.find("2_noise.tga: consistent"), std::string::npos) << t_verify.s_output;
}

// Each case gives the arguments, the exit status and a piece of the output. Asking for help is
// status 0, a wrong call or a path that is no directory is status 2. Where a piece spans two
// lines, it also fixes that the usage follows the message.
TEST(VerifyRun, CommandLine)
{
	struct TCase {
		const char *p_s_args;
		int n_status;
		const char *p_s_output_part;
	} p_cases[] = {
		{"--help", 0, "failed run writes fewer files"},
		{"-h", 0, "usage: kestrava-verify [--json] [--expected-dir EDIR] [--time HH:MM[:SS]]\n"
			"                       [--written-since FILE] [--earlier EARLIER] [DIR]"},
		{"a b", 2, "usage: kestrava-verify"},
		{"--bogus .", 2, "kestrava-verify: unknown option '--bogus'\nusage: kestrava-verify"},
		{"--time 24:00 .", 2, "kestrava-verify: --time takes HH:MM or HH:MM:SS, not '24:00'"},
		{"--time 7 .", 2, "not '7'"},
		{"--time", 2, "kestrava-verify: option '--time' needs a value"},
		{". --expected-dir", 2, "kestrava-verify: option '--expected-dir' needs a value"},
		{". --earlier", 2, "kestrava-verify: option '--earlier' needs a value"},
		{"--earlier /nonexistent/kestrava .", 2, "kestrava-verify: --earlier /nonexistent/kestrava is not a directory"},
		{"-- -x", 2, "kestrava-verify: -x is not a directory"},
		{"--json /nonexistent/kestrava", 2, "/nonexistent/kestrava is not a directory"},
		{"/nonexistent/kestrava", 2, "/nonexistent/kestrava is not a directory"},
		{"/dev/null", 2, "is not a directory"},
	};
	for(const TCase &r_case : p_cases) {
		const TVerifyRun t_verify = t_RunVerifier(r_case.p_s_args);
		EXPECT_EQ(t_verify.n_status, r_case.n_status) << r_case.p_s_args << ": " << t_verify.s_output;
		EXPECT_NE(t_verify.s_output.find(r_case.p_s_output_part), std::string::npos)
			<< r_case.p_s_args << ": " << t_verify.s_output;
	}

	// a directory without a run: everything missing, nothing wrong
	const CTempDirectory t_dir("verify-empty");
	ASSERT_TRUE(t_dir.b_Made());
	const TVerifyRun t_verify = t_RunVerifier("'" + t_dir.s_dir + "'");
	// Missing files alone do not fail the check, since a failed run writes fewer of them.
	EXPECT_EQ(t_verify.n_status, 0) << t_verify.s_output;
	const std::vector<std::string> v_lines = v_Lines(t_verify.s_output);
	ASSERT_EQ(v_lines.size(), 8u) << t_verify.s_output;
	for(int i = 0; i < 8; ++ i)
		EXPECT_EQ(v_lines[i], std::string(p_s_run_file_list[i]) + ": missing");
}

TEST(VerifyRun, EndlessInputIsCutShortAndJudged)
{
	// a device that never ends (a file name pointing at /dev/zero) must not
	// keep the verifier reading for ever
	const CTempDirectory t_dir("verify-endless");
	ASSERT_TRUE(t_dir.b_Made());
	// A link does the work of a device node here, which an ordinary user may not create.
	ASSERT_EQ(symlink("/dev/zero", t_dir.s_Path("3_clock.tga").c_str()), 0);
	const TVerifyRun t_verify = t_RunVerifier("'" + t_dir.s_dir + "'");
	EXPECT_EQ(t_verify.n_status, 1) << t_verify.s_output;
	// The reason is left open here; OnlyRegularFilesAreReadAndWithoutWaiting fixes its wording for
	// the same link.
	EXPECT_NE(t_verify.s_output.find("3_clock.tga: inconsistent: "), std::string::npos) << t_verify.s_output;
}

TEST(VerifyRun, TheClockMustShowTheTimeItsFileWasWritten)
{
	// the run's local time is UTC plus 5:17, its hands show that time
	TProgramRun t_run;
	// In a POSIX zone the number is what must be added to local time to reach UTC, so the minus
	// sign puts the zone ahead. At 10:00 UTC the hands show 15:17.
	RunProgram(t_run, {"TZ=XXX-05:17"});
	const std::string s_clock = t_run.s_dir + "/3_clock.tga";
	ASSERT_TRUE(t_run.b_Exists("3_clock.tga")) << t_run.s_stderr;
	// Taken before the test touches the file, because every later expectation is computed from
	// this moment.
	const std::time_t n_written = n_ModificationTime(s_clock);
	const std::vector<std::string> v_run_zone = {"TZ=XXX-05:17"}, v_utc = {"TZ=UTC"};

	// The verifier turns the file's time into a clock time in its own zone, so it needs the run's
	// zone to agree with the hands.
	TVerifierResult t_verify = t_Verify({t_run.s_dir}, out_Captured, v_run_zone);
	EXPECT_EQ(s_LineOf(t_verify.s_stdout, "3_clock.tga"), "3_clock.tga: consistent") << t_verify.s_stderr;

	// read in another zone, the file was written 5:17 earlier than the hands show
	t_verify = t_Verify({t_run.s_dir}, out_Captured, v_utc);
	EXPECT_EQ(t_verify.n_status, 1) << t_verify.s_stdout;
	const std::string s_line = s_LineOf(t_verify.s_stdout, "3_clock.tga");
	const std::string s_tail = ", the file was written at " + s_UTCClock(n_written);
	// A line shorter than the tail would make the subtraction below wrap around, and substr would
	// throw.
	ASSERT_GT(s_line.size(), s_tail.size()) << s_line;
	EXPECT_EQ(s_line.substr(s_line.size() - s_tail.size()), s_tail) << s_line;
	// the hands to the nearest minute: the clock was read a moment before the file was written
	std::vector<std::string> v_hands;
	// Shifts of -60, -30, 0, 30 and 60 seconds cover rounding and the delay before the write.
	// Written at 10:00:10 UTC, the local time is 15:17:10 and the candidates are 15:16, 15:17 and
	// 15:18, some of them twice.
	for(int n_shift = -60; n_shift <= 60; n_shift += 30)
		v_hands.push_back("3_clock.tga: inconsistent: the hands show " +
			s_UTCClock(n_written + 5 * 3600 + 17 * 60 + n_shift) + s_tail);
	EXPECT_NE(std::find(v_hands.begin(), v_hands.end(), s_line), v_hands.end()) << s_line;

	// a given time wins over the file's, either way
	char p_s_given[16];
	std::tm t_shown = {};
	// With the offset already added, gmtime_r gives the digits of the run's local time.
	const std::time_t n_shown = n_written + 5 * 3600 + 17 * 60;
	gmtime_r(&n_shown, &t_shown);
	std::strftime(p_s_given, sizeof(p_s_given), "%H:%M:%S", &t_shown);
	// Under UTC the file's own time has just failed, so a consistent verdict can come from nothing
	// but the given time.
	t_verify = t_Verify({"--time", p_s_given, t_run.s_dir}, out_Captured, v_utc);
	EXPECT_EQ(s_LineOf(t_verify.s_stdout, "3_clock.tga"), "3_clock.tga: consistent") << p_s_given;
	const std::string s_wrong = s_UTCClock(n_shown + 600);
	// The reverse: the zone is right and the file's time would pass, but the given time is ten
	// minutes off and must decide.
	t_verify = t_Verify({"--time", s_wrong, t_run.s_dir}, out_Captured, v_run_zone);
	EXPECT_NE(s_LineOf(t_verify.s_stdout, "3_clock.tga").find(", the time given is " + s_wrong),
		std::string::npos) << t_verify.s_stdout;

	// the file touched 20 minutes later no longer matches its hands
	SetModificationTime(s_clock, n_written + 20 * 60);
	// The zone is the one that passed at first, so the new file time is what makes the difference.
	// The expected clock is 5:17 and 20 minutes, hence 5:37, after the UTC time of writing.
	t_verify = t_Verify({t_run.s_dir}, out_Captured, v_run_zone);
	EXPECT_EQ(t_verify.n_status, 1);
	EXPECT_NE(s_LineOf(t_verify.s_stdout, "3_clock.tga").find(", the file was written at " +
		s_UTCClock(n_written + 5 * 3600 + 37 * 60)), std::string::npos) << t_verify.s_stdout;
}

TEST(VerifyRun, OnlyRegularFilesAreReadAndWithoutWaiting)
{
	const CTempDirectory t_dir("verify-special");
	ASSERT_TRUE(t_dir.b_Made());
	const std::string s_dir = t_dir.s_dir, s_fifo = t_dir.s_Path("fifo");
	auto Path = [&t_dir](const char *p_s_name) { return t_dir.s_Path(p_s_name); };
	// a FIFO without a writer: a blocking open would wait for ever
	ASSERT_EQ(mkfifo(Path("0_empty.tga").c_str(), 0600), 0);
	ASSERT_EQ(mkdir(Path("1_empty.tga").c_str(), 0700), 0);
	ASSERT_EQ(mkfifo(s_fifo.c_str(), 0600), 0);
	// The verdict must be about what the link points to: a FIFO or a device behind a link is not a
	// regular file, while a link to nothing counts as a missing file.
	ASSERT_EQ(symlink(s_fifo.c_str(), Path("2_noise.tga").c_str()), 0);
	ASSERT_EQ(symlink("/dev/zero", Path("3_clock.tga").c_str()), 0);
	ASSERT_EQ(symlink((s_dir + "/nowhere").c_str(), Path("4_left.tga").c_str()), 0);
	// a file of 5 GiB, sparse, behind a run's header: its size is the file's, not what was read
	const unsigned char p_header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 0x20};
	const int n_fd = open(Path("5_right.tga").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
	ASSERT_GE(n_fd, 0);
	ASSERT_EQ(write(n_fd, p_header, sizeof(p_header)), ssize_t(sizeof(p_header)));
	// Extends the file beyond its 18 written bytes without storing the rest. The cast comes before
	// the shift because 5 << 30, or 5368709120, does not fit a 32-bit int.
	ASSERT_EQ(ftruncate(n_fd, off_t(5) << 30), 0);
	close(n_fd);
	ASSERT_EQ(symlink("/dev/null", Path("6_clock_box_arbfp.tga").c_str()), 0);

	const TVerifierResult t_verify = t_Verify({s_dir});
	EXPECT_EQ(t_verify.n_status, 1) << "killed when -1: " << t_verify.s_stdout;
	EXPECT_EQ(t_verify.s_stderr, "");
	// Compared as a whole, so that one special file can neither stop nor change the verdicts after
	// it.
	EXPECT_EQ(t_verify.s_stdout,
		"0_empty.tga: inconsistent: not a regular file\n"
		"1_empty.tga: inconsistent: not a regular file\n"
		"2_noise.tga: inconsistent: not a regular file\n"
		"3_clock.tga: inconsistent: not a regular file\n"
		"4_left.tga: missing\n"
		"5_right.tga: inconsistent: file is 5368709120 bytes, expected 262162\n"
		"6_clock_box_arbfp.tga: inconsistent: not a regular file\n"
		"7_clock_box_glsl.tga: missing\n");
}

TEST(VerifyRun, VerdictsThatCannotBeWrittenFailTheCheck)
{
	// an empty directory passes (status 0) when its verdicts get out
	const CTempDirectory t_dir("verify-out");
	ASSERT_TRUE(t_dir.b_Made());
	struct TCase {
		int n_stdout;
		const char *p_s_what;
		int n_error;
	} p_cases[] = {
		{out_DevFull, "/dev/full", ENOSPC},
		{out_ClosedPipe, "a pipe closed at the other end", EPIPE},
		{out_Closed, "no standard output", EBADF},
	};
	for(const TCase &r_case : p_cases) {
		for(const std::vector<std::string> &r_v_args : {std::vector<std::string>{t_dir.s_dir},
			std::vector<std::string>{"--json", t_dir.s_dir}, std::vector<std::string>{"--help"}}) {
			// For the closed pipe, status 2 and a message also show that SIGPIPE did not end the
			// verifier before it could report.
			const TVerifierResult t_verify = t_Verify(r_v_args, r_case.n_stdout);
			EXPECT_EQ(t_verify.n_status, 2) << r_case.p_s_what << ", " << r_v_args[0];
			EXPECT_EQ(t_verify.s_stderr, std::string("kestrava-verify: cannot write the verdicts: ") +
				std::strerror(r_case.n_error) + "\n") << r_case.p_s_what << ", " << r_v_args[0];
		}
	}
	// The control: with its output captured the same directory gives 0, so the failures above come
	// from the output alone.
	EXPECT_EQ(t_Verify({t_dir.s_dir}).n_status, 0);
}

TEST(VerifyRun, JSONFormOfARealRunWithExpectedImages)
{
	TProgramRun t_run;
	RunProgram(t_run);
	ASSERT_TRUE(t_run.b_Exists("5_right.tga")) << t_run.s_stderr;
	// Copies from before the damage, to compare the expected images with at the end.
	const std::vector<unsigned char> v_noise = t_run.v_File("2_noise.tga"), v_left = t_run.v_File("4_left.tga");
	// pixel (3, 0) of the noise and (0, 7) of the left target changed
	for(const auto &r_change : {std::make_pair("2_noise.tga", 18 + 3 * 4), std::make_pair("4_left.tga", 18 + 7 * 1024)}) {
		// Offset 18 + 3 * 4 = 30 is the fourth pixel of row 0. A row is 256 * 4 = 1024 bytes, so
		// 18 + 7 * 1024 = 7186 is the first pixel of row 7.
		std::vector<unsigned char> v_bytes = t_run.v_File(r_change.first);
		v_bytes[r_change.second] ^= 0x40;
		std::ofstream(t_run.s_dir + "/" + r_change.first, std::ios::binary).write(
			reinterpret_cast<const char*>(v_bytes.data()), std::streamsize(v_bytes.size()));
	}
	const std::string s_edir = t_run.s_dir + "/expected";
	const TVerifierResult t_lines = t_Verify({t_run.s_dir});
	// The test does not make the directory for the expected images; the verifier has to.
	const TVerifierResult t_json = t_Verify({"--json", "--expected-dir", s_edir, t_run.s_dir});
	EXPECT_EQ(t_json.n_status, 1);
	EXPECT_EQ(t_json.s_stderr, "");
	nlohmann::json t_object;
	ASSERT_NO_THROW(t_object = nlohmann::json::parse(t_json.s_stdout)) << t_json.s_stdout;
	// Two members and no more: the directory and the list of files.
	EXPECT_EQ(t_object.size(), 2u);
	EXPECT_EQ(t_object.at("directory"), t_run.s_dir);
	const nlohmann::json &r_files = t_object.at("files");
	ASSERT_EQ(r_files.size(), 8u);
	for(int i = 0; i < 8; ++ i) {
		const std::string s_name = p_s_run_file_list[i];
		const nlohmann::json &r_file = r_files[i];
		EXPECT_EQ(r_file.at("name"), s_name);
		// the same verdict and reason as the line form
		const std::string s_verdict = r_file.at("verdict");
		const std::string s_line = s_LineOf(t_lines.s_stdout, s_name);
		if(s_verdict == "inconsistent")
			EXPECT_EQ(s_line, s_name + ": inconsistent: " + r_file.at("reason").get<std::string>());
		else {
			EXPECT_EQ(s_line, s_name + ": " + s_verdict);
			EXPECT_TRUE(r_file.at("reason").is_null()) << r_file;
		}
		// The damage must not spread: 3_clock.tga is still expected to be consistent although the
		// noise file beside it has a changed pixel.
		EXPECT_EQ(s_verdict, (i == 2 || i == 4)? "inconsistent" : (t_run.b_Exists(s_name))? "consistent" :
			"missing") << s_name;
		if(i != 2 && i != 4) {
			EXPECT_TRUE(r_file.at("expected").is_null()) << r_file;
		}
	}
	// the expected images are the files as the run wrote them
	const std::string s_noise_path = s_edir + "/2_noise.expected.tga", s_left_path = s_edir + "/4_left.expected.tga";
	EXPECT_EQ(r_files[2].at("expected"), s_noise_path);
	EXPECT_EQ(r_files[4].at("expected"), s_left_path);
	EXPECT_EQ(s_ReadFile(s_noise_path), std::string(v_noise.begin(), v_noise.end()));
	EXPECT_EQ(s_ReadFile(s_left_path), std::string(v_left.begin(), v_left.end()));

	// without the option none are written; where they cannot be, status 2 and still every verdict
	const TVerifierResult t_plain = t_Verify({"--json", t_run.s_dir});
	const nlohmann::json t_plain_object = nlohmann::json::parse(t_plain.s_stdout);
	for(const nlohmann::json &r_file : t_plain_object.at("files"))
		EXPECT_TRUE(r_file.at("expected").is_null()) << r_file;
	// The path is that of an image written above, a regular file, so it cannot serve as a
	// directory. Status 2 then takes precedence over the 1 that the damaged files give by
	// themselves.
	const TVerifierResult t_blocked = t_Verify({"--json", "--expected-dir", s_noise_path, t_run.s_dir});
	EXPECT_EQ(t_blocked.n_status, 2);
	EXPECT_NE(t_blocked.s_stderr.find(s_noise_path + ": not a directory"), std::string::npos) << t_blocked.s_stderr;
	EXPECT_EQ(nlohmann::json::parse(t_blocked.s_stdout).at("files").size(), 8u);
	// The images go first, as rmdir removes nothing but an empty directory.
	unlink(s_noise_path.c_str());
	unlink(s_left_path.c_str());
	rmdir(s_edir.c_str());
}

TEST(VerifyRun, FilesOlderThanTheRunAreLeftFromAnEarlierRun)
{
	TProgramRun t_run;
	// The last file has to exist, because the test needs files on both sides of the stamp and one
	// that depends on the clock.
	RunProgram(t_run, {}, "", {"--portable-filter"});
	ASSERT_TRUE(t_run.b_Exists("7_clock_box_glsl.tga")) << t_run.s_stderr;
	auto Path = [&t_run](const char *p_s_name) { return t_run.s_dir + "/" + p_s_name; };
	// the stamp at the clock's own time, to the nanosecond; only strictly older files are left
	const struct timespec t_stamp = t_Modified(Path("3_clock.tga"));
	const std::string s_stamp = t_run.s_dir + "/stamp";
	std::fclose(std::fopen(s_stamp.c_str(), "w"));
	// Set after the file is closed, since creating it gave it the present time. The file stays
	// empty: its time is what matters.
	SetModificationTime(s_stamp, t_stamp);
	for(const char *p_s_name : {"0_empty.tga", "1_empty.tga"})
		SetModificationTime(Path(p_s_name), t_Shifted(t_stamp, -1));
	// The edge case: a file exactly as old as the stamp belongs to the run, while one nanosecond
	// less makes it left.
	SetModificationTime(Path("2_noise.tga"), t_stamp);
	for(const char *p_s_name : {"4_left.tga", "5_right.tga", "6_clock_box_arbfp.tga", "7_clock_box_glsl.tga"})
		SetModificationTime(Path(p_s_name), t_Shifted(t_stamp, 1000000000L));
	// a left file is not judged: damaged, it still fails nothing
	std::vector<unsigned char> v_empty = t_run.v_File("1_empty.tga");
	// Byte 100 lies behind the header, in the pixels, which must all be zero in this file.
	v_empty[100] ^= 1;
	std::ofstream(Path("1_empty.tga"), std::ios::binary).write(reinterpret_cast<const char*>(v_empty.data()),
		std::streamsize(v_empty.size()));
	// Writing the damage gave the file the present time, so it has to be made older than the stamp
	// once more.
	SetModificationTime(Path("1_empty.tga"), t_Shifted(t_stamp, -1));

	TVerifierResult t_verify = t_Verify({"--written-since", s_stamp, t_run.s_dir});
	EXPECT_EQ(t_verify.n_status, 0) << t_verify.s_stdout << t_verify.s_stderr;
	const std::vector<std::string> v_lines = v_Lines(t_verify.s_stdout);
	ASSERT_EQ(v_lines.size(), 8u) << t_verify.s_stdout;
	EXPECT_EQ(v_lines[0], "0_empty.tga: left from an earlier run");
	EXPECT_EQ(v_lines[1], "1_empty.tga: left from an earlier run");
	for(int i = 2; i < 8; ++ i)
		EXPECT_EQ(v_lines[i], std::string(p_s_run_file_list[i]) + ": consistent");
	t_verify = t_Verify({"--json", "--written-since", s_stamp, t_run.s_dir});
	EXPECT_EQ(t_verify.n_status, 0);
	const nlohmann::json t_json = nlohmann::json::parse(t_verify.s_stdout);
	// JSON has the short word as its verdict and the full phrase as its reason, where the line
	// form shows the phrase alone.
	EXPECT_EQ(t_json.at("files")[1].at("verdict"), "left");
	EXPECT_EQ(t_json.at("files")[1].at("reason"), "left from an earlier run");
	EXPECT_EQ(t_json.at("files")[2].at("verdict"), "consistent");
	// without the option every file is judged again, and the damage shows
	EXPECT_EQ(t_Verify({t_run.s_dir}).n_status, 1);

	// a clock left from an earlier run is no source of this run's filter
	SetModificationTime(s_stamp, t_Shifted(t_stamp, 1));
	t_verify = t_Verify({"--written-since", s_stamp, t_run.s_dir});
	EXPECT_EQ(t_verify.n_status, 1);
	EXPECT_EQ(s_LineOf(t_verify.s_stdout, "3_clock.tga"), "3_clock.tga: left from an earlier run");
	EXPECT_EQ(s_LineOf(t_verify.s_stdout, "7_clock_box_glsl.tga"), "7_clock_box_glsl.tga: inconsistent: "
		"3_clock.tga, the filter's source, is left from an earlier run");

	// a stamp that is not there or no file is an error, not a run without stamp
	struct TCase {
		// The three cases fail in different ways: nothing at the path, a directory, and a path
		// that leads through a regular file.
		std::string s_stamp;
		const char *p_s_error;
	} p_cases[] = {
		{t_run.s_dir + "/nowhere", ": No such file or directory\n"},
		{t_run.s_dir, ": not a regular file\n"},
		{s_stamp + "/below", ": Not a directory\n"},
	};
	for(const TCase &r_case : p_cases) {
		t_verify = t_Verify({"--written-since", r_case.s_stamp, t_run.s_dir});
		EXPECT_EQ(t_verify.n_status, 2) << r_case.s_stamp;
		EXPECT_EQ(t_verify.s_stderr, "kestrava-verify: --written-since " + r_case.s_stamp + r_case.p_s_error);
		EXPECT_EQ(t_verify.s_stdout, "");
	}
	t_verify = t_Verify({t_run.s_dir, "--written-since"});
	EXPECT_EQ(t_verify.n_status, 2);
	EXPECT_NE(t_verify.s_stderr.find("option '--written-since' needs a value"), std::string::npos);
	EXPECT_NE(t_Verify({"--help"}).s_stdout.find("--written-since FILE"), std::string::npos);
	unlink(s_stamp.c_str());
}

TEST(VerifyRun, ADirectoryItMayNotSearchIsAnError)
{
	TProgramRun t_run;
	RunProgram(t_run);
	ASSERT_TRUE(t_run.b_Exists("3_clock.tga")) << t_run.s_stderr;
	// as another user than the directory's owner (the tests run as root in CI)
	auto AsNobody = []() {
		if(geteuid() != 0)
			return true; // then the tests' own user is refused already
		// The user goes last, because once root is given up the groups can no longer be changed.
		return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
	};
	ASSERT_EQ(chmod(t_run.s_dir.c_str(), 0755), 0);
	// The control: a directory open to others must pass as this user, or a refusal below would
	// prove nothing about the directory's mode.
	const TVerifierResult t_open = t_Verify({t_run.s_dir}, out_Captured, {}, AsNobody);
	if(t_open.n_status == 125 || t_open.n_status == 127)
		GTEST_SKIP() << "the verifier cannot run as user 65534 here (status " << t_open.n_status << ")";
	EXPECT_EQ(t_open.n_status, 0) << t_open.s_stdout << t_open.s_stderr;

	ASSERT_EQ(chmod(t_run.s_dir.c_str(), 0700), 0);
	for(const std::vector<std::string> &r_v_args : {std::vector<std::string>{t_run.s_dir},
		std::vector<std::string>{"--json", t_run.s_dir}}) {
		const TVerifierResult t_verify = t_Verify(r_v_args, out_Captured, {}, AsNobody);
		EXPECT_EQ(t_verify.n_status, 2) << t_verify.s_stdout;
		// Without search permission no file can be looked up. Calling them all missing would give
		// status 0, so the directory itself has to be the error, with no verdicts printed.
		EXPECT_EQ(t_verify.s_stderr, "kestrava-verify: cannot read " + t_run.s_dir + ": Permission denied\n");
		EXPECT_EQ(t_verify.s_stdout, "");
	}
}

TEST(VerifyRun, WorksOnASmallStack)
{
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"--portable-filter"});
	ASSERT_TRUE(t_run.b_Exists("7_clock_box_glsl.tga")) << t_run.s_stderr;
	const TVerifierResult t_verify = t_Verify({"--json", t_run.s_dir}, out_Captured, {}, []() {
		// The limit outlives exec and so holds for the verifier. One image of 262162 bytes is
		// about four times these 65536, so the images cannot be kept on the stack.
		const struct rlimit t_limit = {64 * 1024, 64 * 1024}; // as ulimit -s 64
		return setrlimit(RLIMIT_STACK, &t_limit) == 0;
	});
	EXPECT_EQ(t_verify.n_status, 0) << "killed when -1: " << t_verify.s_stderr;
	EXPECT_EQ(nlohmann::json::parse(t_verify.s_stdout).at("files").size(), 8u);
}

TEST(VerifyRun, RunningOutOfMemoryIsAnErrorNotAnAbort)
{
	if(b_AddressSanitizer())
		GTEST_SKIP() << "AddressSanitizer cannot start under a small address space";
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"--portable-filter"});
	ASSERT_TRUE(t_run.b_Exists("7_clock_box_glsl.tga")) << t_run.s_stderr;
	// ever less address space, until the verifier cannot even start: each run
	// either judges all files or says it ran out of memory
	int n_out_of_memory = 0;
	// One MiB less each round, so that memory runs out at many different points of the verifier's
	// work. The shift by 20 turns MiB into bytes: 64 becomes 67108864.
	for(rlim_t n_mib = 64; n_mib >= 2; -- n_mib) {
		const TVerifierResult t_verify = t_Verify({"--json", t_run.s_dir}, out_Captured, {}, [n_mib]() {
			const struct rlimit t_limit = {n_mib << 20, n_mib << 20};
			return setrlimit(RLIMIT_AS, &t_limit) == 0;
		});
		if(t_verify.n_status == 127)
			break; // the program cannot be loaded at all in so little
		// An uncaught std::bad_alloc would end in abort, which shows here as -1.
		ASSERT_NE(t_verify.n_status, -1) << n_mib << " MiB: killed, " << t_verify.s_stderr;
		if(t_verify.n_status == 2) {
			EXPECT_EQ(t_verify.s_stderr, "kestrava-verify: not enough memory\n") << n_mib << " MiB";
			// No half-written JSON may come out before the error.
			EXPECT_EQ(t_verify.s_stdout, "") << n_mib << " MiB";
			++ n_out_of_memory;
		} else
			EXPECT_EQ(nlohmann::json::parse(t_verify.s_stdout).at("files").size(), 8u) << n_mib << " MiB";
	}
	// At least one limit must have hit the out-of-memory path, otherwise the loop has not tested
	// it.
	EXPECT_GT(n_out_of_memory, 0);
}

TEST(VerifyRun, BytesAFreshTextureKeepsAreCaught)
{
	// softpipe keeps heap bytes in a fresh texture, which the run's
	// workaround clears; without it they show (and freed memory is filled)
	TProgramRun t_run;
	// With 165, which is 0xa5, glibc fills new blocks with the complement 0x5a and freed ones with
	// 0xa5, so bytes taken over from the heap cannot happen to be zero.
	RunProgram(t_run, {"GALLIUM_DRIVER=softpipe", "LIBGL_ALWAYS_SOFTWARE=", "MALLOC_PERTURB_=165",
		"KESTRAVA_NO_WORKAROUND_ZERO_EMPTY_TEXTURES_SOFTPIPE=1"});
	// The files are written in order, so the second one shows that the run got past the first,
	// which is judged below.
	ASSERT_TRUE(t_run.b_Exists("1_empty.tga")) << t_run.s_stderr;
	const TVerifierResult t_verify = t_Verify({t_run.s_dir});
	EXPECT_EQ(t_verify.n_status, 1);
	// Position 0 means that the line starts with this text. The number of pixels is left open and
	// just the end of the reason is checked next.
	EXPECT_EQ(s_LineOf(t_verify.s_stdout, "0_empty.tga").find("0_empty.tga: inconsistent: "), 0u) << t_verify.s_stdout;
	EXPECT_NE(s_LineOf(t_verify.s_stdout, "0_empty.tga").find(" pixels are not zero"), std::string::npos)
		<< t_verify.s_stdout;
}
