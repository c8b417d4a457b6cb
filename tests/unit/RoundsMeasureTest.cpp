// The measures of --rounds without OpenGL: the DRM usage statistics of an
// fdinfo text, the growth verdict over made-up series, the round named in
// the later rounds' messages, and the comparison of two images.
#include "program/stages/GrowthVerdict.h"
#include "program/stages/MemoryFigures.h"
#include "program/stages/RoundImages.h"
#include "program/stages/RoundOutput.h"
#include "program/stages/RoundsJSON.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// as an amdgpu render node reports it: regions in KiB, MiB and bytes
const char *const p_s_fdinfo_fixture =
	"pos:\t0\n"
	"flags:\t02100002\n"
	"mnt_id:\t24\n"
	"ino:\t1060\n"
	"drm-driver:\tamdgpu\n"
	"drm-pdev:\t0000:03:00.0\n"
	"drm-client-id:\t42\n"
	"drm-memory-vram:\t4096 KiB\n"
	"drm-total-vram:\t4096 KiB\n"
	"drm-total-gtt:\t2 MiB\n"
	"drm-total-cpu:\t512\n"
	"drm-resident-vram:\t1024 KiB\n"
	"drm-resident-gtt:\t1 MiB\n"
	"drm-engine-gfx:\t123456 ns\n";

TEST(RoundsMeasure, DriverUsageSumsTheRegionsInTheirUnits)
{
	const TDriverUsage t_usage = t_ParseDriverUsage(p_s_fdinfo_fixture);
	EXPECT_TRUE(t_usage.b_reported);
	EXPECT_EQ("42", t_usage.s_client_id);
	EXPECT_EQ(4096 * 1024 + 2 * 1024 * 1024 + 512, t_usage.n_total);
	EXPECT_EQ(1024 * 1024 + 1024 * 1024, t_usage.n_resident);
	// a descriptor of a driver without the keys, or no render node at all, reports nothing
	const TDriverUsage t_none = t_ParseDriverUsage("pos:\t0\nflags:\t02\ndrm-driver:\ti915\ndrm-client-id:\t7");
	EXPECT_FALSE(t_none.b_reported);
	EXPECT_EQ("7", t_none.s_client_id);
	EXPECT_EQ(0, t_none.n_total);
}

/** Levels after each round from n_first to n_last: base + per-round growth + the step and the jitter asked. */
void MakeSeries(int n_first, int n_last, double f_per_round, int n_step_round, double f_step, double f_jitter,
	std::vector<double> &r_v_round, std::vector<double> &r_v_level)
{
	r_v_round.clear();
	r_v_level.clear();
	for(int n_round = n_first; n_round <= n_last; ++ n_round) {
		r_v_round.push_back(n_round);
		const double f_jitter_now = (n_round % 3 == 0)? f_jitter : (n_round % 3 == 1)? -f_jitter : 0;
		r_v_level.push_back(1e8 + f_per_round * n_round + ((n_round >= n_step_round)? f_step : 0) + f_jitter_now);
	}
}

TEST(RoundsMeasure, GrowthVerdictFindsKeptHeapAndLetsStepsAndJitterBe)
{
	EXPECT_EQ(3, n_WarmUpRounds(2));
	EXPECT_EQ(4, n_WarmUpRounds(10));
	EXPECT_EQ(34, n_WarmUpRounds(100));
	EXPECT_EQ(334, n_WarmUpRounds(1000));
	const struct {
		const char *p_s_case;
		int n_rounds;
		double f_per_round, f_step, f_jitter;
		bool b_heap_grows;
	} p_case_list[] = {
		{"1 KiB kept in every round, 100 rounds", 100, 1024, 0, 0, true},
		{"1 KiB kept in every round with jitter", 100, 1024, 0, 4096, true},
		{"600 B kept in every round, 60 rounds: too little in all", 60, 600, 0, 0, false},
		{"400 B kept in every round, 1000 rounds: too little per round", 1000, 400, 0, 0, false},
		{"one arena step of 256 KiB in the middle", 1000, 0, 256 * 1024, 0, false},
		{"one step and jitter of 4 KiB", 100, 0, 256 * 1024, 4096, false},
		{"flat", 1000, 0, 0, 0, false},
	};
	for(const auto &r_case : p_case_list) {
		std::vector<double> v_round, v_level;
		const int n_first = n_WarmUpRounds(r_case.n_rounds) + 1;
		MakeSeries(n_first, r_case.n_rounds, r_case.f_per_round, (n_first + r_case.n_rounds) / 2, r_case.f_step,
			r_case.f_jitter, v_round, v_level);
		const TGrowth t_growth = t_JudgeGrowth(v_round, v_level, t_heap_limit);
		EXPECT_EQ(r_case.b_heap_grows, t_growth.b_grows) << r_case.p_s_case << ": " << t_growth.f_per_round
			<< " per round, " << t_growth.f_total << " in all";
		if(!r_case.f_step && !r_case.f_jitter) {
			EXPECT_NEAR(r_case.f_per_round, t_growth.f_per_round, 1e-6) << r_case.p_s_case;
		}
	}
	// the smallest run that finds 1 KiB kept per round lies within 100 rounds
	int n_found = 0;
	for(int n_rounds = n_min_judged_run_rounds; n_rounds <= 100 && !n_found; ++ n_rounds) {
		std::vector<double> v_round, v_level;
		MakeSeries(n_WarmUpRounds(n_rounds) + 1, n_rounds, 1024, 0, 0, 0, v_round, v_level);
		if(t_JudgeGrowth(v_round, v_level, t_heap_limit).b_grows)
			n_found = n_rounds;
	}
	EXPECT_EQ(65, n_found); // as docs/rounds.md says: the growth in all passes 32 KiB there
}

TEST(RoundsMeasure, TheGrowingStageIsTheOneWhoseOwnDeltaRises)
{
	std::vector<double> v_round, v_flat, v_rising, v_falling_back;
	for(int n_round = 11; n_round <= 30; ++ n_round) {
		v_round.push_back(n_round);
		v_flat.push_back(5000 + ((n_round % 2)? 300 : -300));
		v_rising.push_back(2048.0 * n_round);
		v_falling_back.push_back(-1e6); // a stage that frees at the cleanup what another made keeps level
	}
	EXPECT_EQ(2u, n_GrowingStage(v_round, {v_flat, v_falling_back, v_rising, v_flat}));
	EXPECT_EQ(0u, n_GrowingStage(v_round, {v_rising, v_flat}));
}

TEST(RoundsMeasure, LaterRoundsMessagesNameTheirRound)
{
	EXPECT_EQ("error: round 37: failed to bind FBO for r2t\n", s_NameRound("error: failed to bind FBO for r2t\n", 37));
	EXPECT_EQ("error: round 2: error reading back texture\n\t3_clock.tga: no texture to read\n"
		"warning: round 2: v_pix uniform not found\nMESA: something of the driver's\nerror: round 2: last",
		s_NameRound("error: error reading back texture\n\t3_clock.tga: no texture to read\n"
		"warning: v_pix uniform not found\nMESA: something of the driver's\nerror: last", 2));
	EXPECT_EQ("", s_NameRound("", 5));
}

TEST(RoundsMeasure, ImageComparisonCountsPixelsAndGivesTheFirst)
{
	const std::vector<uint32_t> v_first(4 * 3, 0xff00ff00u);
	std::vector<uint32_t> v_later = v_first;
	EXPECT_EQ(0u, t_CompareImages(v_first, v_later, 4).n_pixel_num);
	v_later[2 * 4 + 1] ^= 1; // column 1, row 2
	v_later[2 * 4 + 3] ^= 0x100;
	const TImageDifference t_difference = t_CompareImages(v_first, v_later, 4);
	EXPECT_EQ(2u, t_difference.n_pixel_num);
	EXPECT_EQ(1, t_difference.n_x);
	EXPECT_EQ(2, t_difference.n_y);
	EXPECT_EQ(12u, t_CompareImages(v_first, std::vector<uint32_t>(4 * 2, 0xff00ff00u), 4).n_pixel_num);
}

TEST(RoundsMeasure, RecordSectionKeepsEveryRoundOrBucketsUnderTenMegabytes)
{
	const struct {
		int n_rounds;
		size_t n_entries;
	} p_case_list[] = {{12, 12}, {10000, 10000}, {1000000, 10000}};
	for(const auto &r_case : p_case_list) {
		TRoundsData t_data;
		t_data.Prepare(r_case.n_rounds);
		int64_t p_own[round_stage_num][figure_num] = {};
		TMemoryFigures t_figures;
		for(int n_round = 1; n_round <= r_case.n_rounds; ++ n_round) {
			// the worst case for the size: every figure a long number, a spike in round 7
			t_figures.p_value[figure_Heap] = 123456789012 + n_round + ((n_round == 7)? 1000000 : 0);
			t_figures.p_value[figure_Resident] = 223456789012 - n_round;
			p_own[round_stage_Clock][figure_Heap] = -987654321;
			t_data.AddRound(n_round, t_figures, p_own, 0.0123456789);
		}
		t_data.Judge();
		const std::string s_json = t_RoundsJSON(t_data).dump();
		EXPECT_LT(s_json.size(), size_t(10) * 1000 * 1000) << r_case.n_rounds;
		const nlohmann::json t_read = nlohmann::json::parse(s_json);
		const nlohmann::json &r_series = t_read["series"];
		EXPECT_EQ(r_case.n_entries, r_series["first_round"].size()) << r_case.n_rounds;
		// every round counted once, and the spike of round 7 kept as its bucket's maximum
		int n_counted = 0;
		for(const nlohmann::json &r_count : r_series["round_count"])
			n_counted += r_count.get<int>();
		EXPECT_EQ(r_case.n_rounds, n_counted);
		int64_t n_max = 0;
		for(const nlohmann::json &r_max : r_series["heap"]["max"])
			n_max = std::max(n_max, r_max.get<int64_t>());
		EXPECT_EQ(123456789012 + 7 + 1000000, n_max) << r_case.n_rounds;
	}
}

TEST(RoundsMeasure, TimeMedianWithinTwoPercentAndTheTimesSeen)
{
	CTimeHistogram t_times;
	EXPECT_EQ(0, t_times.f_Median());
	for(double f_seconds : {0.0163, 0.1015})
		t_times.Add(f_seconds);
	EXPECT_GE(t_times.f_Median(), 0.0163); // never below the fastest
	for(int i = 0; i < 99; ++ i)
		t_times.Add(0.0200 + 0.0001 * i); // 20.0 ms to 29.8 ms, median 24.9 ms
	EXPECT_NEAR(0.0249, t_times.f_Median(), 0.0249 * 0.02);
}

} // namespace
