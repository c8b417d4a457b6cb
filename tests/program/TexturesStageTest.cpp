// The first stage as the program runs it: its progress lines, its three
// snapshots and its failure when the snapshots cannot be written.
#include "ProgramRun.h"
#include "run/RunLayout.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> TBytes;

const char *const p_s_stage_lines =
	"create state guard\n"
	"create empty texture\n"
	"create noise texture\n";

const size_t n_snapshot_size = size_t(n_run_file_size);

/** The header of every snapshot: uncompressed true-colour, 256 by 256, 32 bits, top row first. */
const TBytes v_snapshot_header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x00, 0x01, 0x20, 0x20};

/** What "2_noise.tga" must hold: the header, then the first rand() values as BGRA, alpha FF. */
TBytes v_ExpectedNoiseFile()
{
	TBytes v_file = v_snapshot_header;
	// a generator never seeded gives the sequence of seed 1, as in the program
	std::srand(1);
	for(int i = 0; i < 256 * 256; ++ i) {
		const unsigned char n_red = (unsigned char)(std::rand() & 0xff);
		const unsigned char n_green = (unsigned char)(std::rand() & 0xff);
		const unsigned char n_blue = (unsigned char)(std::rand() & 0xff);
		v_file.insert(v_file.end(), {n_blue, n_green, n_red, 0xff});
	}
	return v_file;
}

/** True when files can still be created in the directory (chmod does not stop root). */
bool b_CanCreateIn(const std::string &s_dir)
{
	const std::string s_probe = s_dir + "/probe";
	if(FILE *p_fp = std::fopen(s_probe.c_str(), "wb")) {
		std::fclose(p_fp);
		unlink(s_probe.c_str());
		return true;
	}
	return false;
}

/** Size of a regular file, -1 when there is none (missing, or a directory). */
long n_RegularFileSize(const std::string &s_path)
{
	struct stat t_stat;
	if(stat(s_path.c_str(), &t_stat) != 0 || !S_ISREG(t_stat.st_mode))
		return -1;
	return long(t_stat.st_size);
}

} // namespace

TEST(TexturesStage, PrintsItsLinesAndWritesTheThreeSnapshots)
{
	TProgramRun t_run;
	RunProgram(t_run);
	ASSERT_EQ(t_run.s_stdout.compare(0, std::string(p_s_stage_lines).size(), p_s_stage_lines), 0)
		<< "stdout:\n" << t_run.s_stdout << "stderr:\n" << t_run.s_stderr;
	for(const char *p_s_name : {"0_empty.tga", "1_empty.tga", "2_noise.tga"}) {
		SCOPED_TRACE(p_s_name);
		const TBytes v_file = t_run.v_File(p_s_name);
		ASSERT_EQ(v_file.size(), n_snapshot_size);
		EXPECT_EQ(TBytes(v_file.begin(), v_file.begin() + 18), v_snapshot_header);
	}
	// compared as a whole, but reported by first difference: 262 162 bytes
	// would drown the message
	const TBytes v_noise = t_run.v_File("2_noise.tga"), v_expected = v_ExpectedNoiseFile();
	ASSERT_EQ(v_noise.size(), v_expected.size());
	size_t n_first_difference = 0;
	while(n_first_difference < v_noise.size() && v_noise[n_first_difference] == v_expected[n_first_difference])
		++ n_first_difference;
	EXPECT_EQ(n_first_difference, v_noise.size()) << "first differing byte of 2_noise.tga";
}

TEST(TexturesStage, TwoRunsWriteTheSameNoise)
{
	TProgramRun t_first, t_second;
	RunProgram(t_first);
	RunProgram(t_second);
	const TBytes v_first = t_first.v_File("2_noise.tga");
	ASSERT_EQ(v_first.size(), n_snapshot_size);
	EXPECT_TRUE(v_first == t_second.v_File("2_noise.tga"));
}

TEST(TexturesStage, ExistingSnapshotsAreOverwritten)
{
	const std::string s_dir = s_NewRunDirectory();
	ASSERT_FALSE(s_dir.empty());
	for(const char *p_s_name : {"0_empty.tga", "1_empty.tga", "2_noise.tga"}) {
		FILE *p_fp = std::fopen((s_dir + "/" + p_s_name).c_str(), "wb");
		ASSERT_NE(p_fp, nullptr);
		const std::string s_junk(n_snapshot_size + 1000, 'x'); // longer than a snapshot
		std::fwrite(s_junk.data(), 1, s_junk.size(), p_fp);
		std::fclose(p_fp);
	}
	TProgramRun t_run;
	RunProgram(t_run, {}, s_dir);
	for(const char *p_s_name : {"0_empty.tga", "1_empty.tga", "2_noise.tga"}) {
		SCOPED_TRACE(p_s_name);
		const TBytes v_file = t_run.v_File(p_s_name);
		ASSERT_EQ(v_file.size(), n_snapshot_size);
		EXPECT_EQ(v_file[2], 2);
	}
	EXPECT_TRUE(t_run.v_File("2_noise.tga") == v_ExpectedNoiseFile());
}

TEST(TexturesStage, ASnapshotThatCannotBeWrittenEndsTheRun)
{
	// The directory is made read-only; where that does not stop this user
	// (root), the snapshot names are taken by directories instead, which
	// no file can replace. The third case blocks only the last snapshot.
	const struct {
		const char *p_s_case;
		bool b_read_only;
		std::vector<const char*> v_blocked;
		const char *p_s_stdout;
		bool b_empty_written; ///< the stage got as far as the noise snapshot
	} p_case_list[] = {
		{"read-only directory", true, {"0_empty.tga", "1_empty.tga", "2_noise.tga"},
			"create state guard\ncreate empty texture\n", false},
		{"first snapshot blocked", false, {"0_empty.tga"},
			"create state guard\ncreate empty texture\n", false},
		{"noise snapshot blocked", false, {"2_noise.tga"}, p_s_stage_lines, true}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		const std::string s_dir = s_NewRunDirectory();
		ASSERT_FALSE(s_dir.empty());
		bool b_blocked = false;
		if(r_case.b_read_only) {
			ASSERT_EQ(chmod(s_dir.c_str(), 0500), 0);
			b_blocked = !b_CanCreateIn(s_dir);
			if(!b_blocked) {
				std::printf("note: a read-only directory does not stop this user; "
					"its snapshot names are blocked by directories instead\n");
				ASSERT_EQ(chmod(s_dir.c_str(), 0700), 0);
			}
		}
		if(!b_blocked) {
			for(const char *p_s_name : r_case.v_blocked)
				ASSERT_EQ(mkdir((s_dir + "/" + p_s_name).c_str(), 0700), 0);
		}
		TProgramRun t_run;
		RunProgram(t_run, {}, s_dir);
		EXPECT_EQ(t_run.s_stdout, r_case.p_s_stdout);
		// the name of the file that failed and the system's reason follow
		EXPECT_EQ(t_run.s_stderr, "error: error saving texture to file\n\t" +
			std::string((r_case.b_empty_written)? "2_noise.tga" : "0_empty.tga") + ": " +
			std::strerror((b_blocked)? EACCES : EISDIR) + "\n");
		EXPECT_EQ(t_run.n_status, 255);
		// the run stops at the first failed snapshot: nothing after it is written
		EXPECT_EQ(n_RegularFileSize(s_dir + "/1_empty.tga"), (r_case.b_empty_written)? long(n_snapshot_size) : -1);
	}
}

TEST(TexturesStage, WithAPoisonedHeapTheEmptySnapshotsStillHoldZeros)
{
	// fresh heap blocks hold 0x5a: glibc fills them with the complement of
	// MALLOC_PERTURB_, and in the sanitizer build its allocator, which
	// replaces glibc's, with its own fill byte; a driver that gives a texture
	// without data such memory would put it into the files
	const char *p_s_asan = std::getenv("ASAN_OPTIONS");
	TProgramRun t_run;
	RunProgram(t_run, {"MALLOC_PERTURB_=165", "ASAN_OPTIONS=" + std::string((p_s_asan)? p_s_asan : "") +
		":malloc_fill_byte=90:max_malloc_fill_size=1073741824"});
	ASSERT_EQ(t_run.s_stdout.compare(0, std::string(p_s_stage_lines).size(), p_s_stage_lines), 0)
		<< "stdout:\n" << t_run.s_stdout << "stderr:\n" << t_run.s_stderr;
	for(const char *p_s_name : {"0_empty.tga", "1_empty.tga"}) {
		SCOPED_TRACE(p_s_name);
		const TBytes v_file = t_run.v_File(p_s_name);
		ASSERT_EQ(v_file.size(), n_snapshot_size);
		EXPECT_EQ(TBytes(v_file.begin(), v_file.begin() + 18), v_snapshot_header);
		const size_t n_zero = size_t(std::count(v_file.begin() + 18, v_file.end(), 0));
		EXPECT_EQ(n_zero, v_file.size() - 18) << "pixel bytes not zero, first: 0x" << std::hex <<
			int(v_file[18]);
	}
	// the rest of the run is the same as with any heap
	EXPECT_TRUE(t_run.v_File("2_noise.tga") == v_ExpectedNoiseFile());
}
