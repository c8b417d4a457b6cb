// The verifier judging a run's clock, 3_clock.tga, against its floor: the
// same file read the same way, then one pass comparing each pixel with a
// stored expectation, the least work a judgement of every pixel needs. The
// judgement reads and decodes the file, measures the hands and judges every
// pixel against the clock's model (the marks and the ring are the process's,
// worked out before the timing). The file is a correct run's clock from the
// verifier's fuzz corpus, copied into the scratch directory.
#include "microbench/Benchmarks.h"
#include "microbench/Pairs.h"
#include "verify/RunFiles.h"
#include "verify/Verify.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char *const p_s_clock_source = KESTRAVA_SOURCE_DIR "/fuzz/corpus/verify_file/real_clock";

/** A copy of the clock in a directory of its own under TMPDIR (or /tmp), removed at exit. */
class CClockFile {
public:
	CClockFile()
	{
		const char *p_s_tmp = std::getenv("TMPDIR");
		std::string s_template = std::string((p_s_tmp && *p_s_tmp)? p_s_tmp : "/tmp") + "/kestrava-bench.XXXXXX";
		TVerifyInput t_source;
		if(!mkdtemp(&s_template[0]) || !b_ReadRunFile(p_s_clock_source, t_source) || !t_source.b_read_ok)
			return;
		s_dir = s_template;
		const std::string s_path = s_dir + "/3_clock.tga";
		std::FILE *p_fp = std::fopen(s_path.c_str(), "wb");
		if(!p_fp)
			return;
		const bool b_written = std::fwrite(t_source.v_bytes.data(), 1, t_source.v_bytes.size(), p_fp) ==
			t_source.v_bytes.size();
		if(std::fclose(p_fp) == 0 && b_written)
			s_file = s_path;
	}

	~CClockFile()
	{
		if(!s_file.empty())
			unlink(s_file.c_str());
		if(!s_dir.empty())
			rmdir(s_dir.c_str());
	}

	const std::string &s_Path() const { return s_file; }

private:
	std::string s_dir, s_file;
};

const CClockFile &r_ClockFile()
{
	static const CClockFile t_file;
	return t_file;
}

bool b_Judge(const std::string &s_path, std::string &r_s_reason)
{
	TVerifyInput t_input;
	TVerifyImage t_image;
	if(!b_ReadRunFile(s_path, t_input) || !t_input.b_read_ok || !b_DecodeTGA(t_input, t_image, r_s_reason))
		return false;
	return b_CheckClock(t_image, t_NoiseImage(), r_s_reason);
}

void TimeJudgement(benchmark::State &r_state)
{
	const std::string &s_path = r_ClockFile().s_Path();
	std::string s_reason;
	if(s_path.empty() || !b_Judge(s_path, s_reason)) { // also works out the fixed layers, once
		r_state.SkipWithError(("the clock is not judged consistent: " + s_reason).c_str());
		return;
	}
	for(auto _ : r_state)
		benchmark::DoNotOptimize(b_Judge(s_path, s_reason));
}

void TimeFloor(benchmark::State &r_state)
{
	const std::string &s_path = r_ClockFile().s_Path();
	TVerifyInput t_expected;
	if(s_path.empty() || !b_ReadRunFile(s_path, t_expected) || t_expected.v_bytes.size() != size_t(n_verify_file_size)) {
		r_state.SkipWithError("cannot read the clock");
		return;
	}
	for(auto _ : r_state) {
		TVerifyInput t_input;
		b_ReadRunFile(s_path, t_input);
		size_t n_differ = 0;
		if(t_input.v_bytes.size() == t_expected.v_bytes.size()) {
			for(size_t i = 18; i < t_input.v_bytes.size(); i += 4)
				n_differ += (std::memcmp(&t_input.v_bytes[i], &t_expected.v_bytes[i], 4) != 0)? 1 : 0;
		}
		benchmark::DoNotOptimize(n_differ);
	}
}

} // namespace

void RegisterClockVerifyBenchmarks()
{
	RegisterPair("verifier", "3_clock.tga read and judged", TimeJudgement,
		"read, one pass against stored pixels", TimeFloor, t_clock_judge_reported);
}
