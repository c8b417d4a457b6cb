// The rounds' data as JSON (see RoundsJSON.h).
#include "program/stages/RoundsJSON.h"

#include "program/stages/RunCheck.h"

namespace {

// Indexed by the figure's number, so the entries must keep that enumeration's order; one left out
// would be a null key, not a compile error.
const char *const p_s_figure_key[figure_num] = {"heap", "resident", "driver_total", "driver_resident"};
const char *const p_s_stage_key[round_stage_num] = {"textures", "clock", "multiple_render_target", "box_filter"};

} // namespace

// The buckets are turned into columns, one vector per value, so the same index in each series
// array means the same bucket. The ordered type keeps the keys in the order assigned here.
nlohmann::ordered_json t_RoundsJSON(const TRoundsData &r_data)
{
	nlohmann::ordered_json t_rounds;
	t_rounds["rounds"] = r_data.n_rounds;
	t_rounds["rounds_done"] = r_data.n_rounds_done;
	t_rounds["warm_up_rounds"] = r_data.n_warm_up;
	t_rounds["rounds_per_bucket"] = r_data.n_bucket_rounds;
	t_rounds["driver_memory_reported"] = r_data.b_driver_reported;

	nlohmann::ordered_json t_series;
	std::vector<int> v_first, v_count;
	std::vector<double> v_time_mean, v_time_min, v_time_max;
	std::vector<int64_t> v_level[figure_num], v_min[figure_num], v_max[figure_num];
	std::vector<int64_t> v_own[round_stage_num][figure_num];
	for(const TRoundBucket &r_bucket : r_data.v_bucket) {
		// A run that stopped early leaves empty buckets at the end. Leaving here also keeps the
		// mean below from dividing by zero; a run that failed in round 1 writes empty arrays.
		if(!r_bucket.n_round_num)
			break; // the rounds not run
		v_first.push_back(r_bucket.n_first_round);
		v_count.push_back(r_bucket.n_round_num);
		v_time_mean.push_back(r_bucket.f_time_sum / r_bucket.n_round_num);
		v_time_min.push_back(r_bucket.f_time_min);
		v_time_max.push_back(r_bucket.f_time_max);
		for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
			v_level[n_figure].push_back(r_bucket.p_level[n_figure]);
			v_min[n_figure].push_back(r_bucket.p_min[n_figure]);
			v_max[n_figure].push_back(r_bucket.p_max[n_figure]);
			// Sums over the bucket, unlike the levels: three rounds that each kept 100 give 300
			// here, to be read with a round_count of 3.
			for(int n_stage = 0; n_stage < round_stage_num; ++ n_stage)
				v_own[n_stage][n_figure].push_back(r_bucket.p_own[n_stage][n_figure]);
		}
	}
	t_series["first_round"] = v_first;
	t_series["round_count"] = v_count;
	for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
		t_series[p_s_figure_key[n_figure]] = {{"last", v_level[n_figure]}, {"min", v_min[n_figure]},
			{"max", v_max[n_figure]}};
	}
	nlohmann::ordered_json t_own;
	for(int n_stage = 0; n_stage < round_stage_num; ++ n_stage) {
		for(int n_figure = 0; n_figure < figure_num; ++ n_figure)
			t_own[p_s_stage_key[n_stage]][p_s_figure_key[n_figure]] = v_own[n_stage][n_figure];
	}
	t_series["own_delta"] = t_own;
	t_series["seconds"] = {{"mean", v_time_mean}, {"min", v_time_min}, {"max", v_time_max}};
	t_rounds["series"] = t_series;

	nlohmann::ordered_json t_verdicts;
	t_verdicts["judged"] = r_data.b_judged;
	t_verdicts["first_judged_round"] = r_data.n_first_judged_round;
	t_verdicts["last_judged_round"] = r_data.n_last_judged_round;
	for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
		const TGrowth &r_growth = r_data.t_growth[n_figure];
		// Judge is not called after a failed run, and p_growing_stage then still holds 0, which is
		// written as "textures"; read the stage together with judged and grows.
		t_verdicts[p_s_figure_key[n_figure]] = {{"per_round", r_growth.f_per_round}, {"in_all", r_growth.f_total},
			{"grows", r_growth.b_grows}, {"stage", p_s_stage_key[r_data.p_growing_stage[n_figure]]}};
	}
	nlohmann::ordered_json t_stage_growth;
	for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
		// Figure first, then stage: the reverse of the nesting in own_delta.
		for(int n_stage = 0; n_stage < round_stage_num; ++ n_stage)
			t_stage_growth[p_s_figure_key[n_figure]][p_s_stage_key[n_stage]] = r_data.p_stage_growth[n_figure][n_stage];
	}
	t_verdicts["stage_growth"] = t_stage_growth;
	t_rounds["verdicts"] = t_verdicts;

	t_rounds["objects_per_round"] = {
		{"textures", r_data.p_object_num[CRunCheck::kind_Texture]},
		{"frame_buffers", r_data.p_object_num[CRunCheck::kind_FrameBuffer]},
		{"render_buffers", r_data.p_object_num[CRunCheck::kind_RenderBuffer]},
		{"glsl_programs", r_data.p_object_num[CRunCheck::kind_Program]},
		{"assembly_programs", r_data.p_object_num[CRunCheck::kind_AssemblyProgram]}};
	// No failed readback gives a JSON null, and the null pointer never reaches the string
	// conversion. The plain json type sorts its keys, so file comes before round.
	t_rounds["readbacks"] = {{"per_round", r_data.n_image_num}, {"compared", r_data.n_compared_num},
		{"failed", (r_data.p_s_readback_failed)? nlohmann::json{{"round", r_data.n_readback_failed_round},
			{"file", r_data.p_s_readback_failed}} : nlohmann::json()}};
	nlohmann::ordered_json t_median;
	t_median["round"] = r_data.t_round_time.f_Median();
	// There is one timed part more than stages: n_part 4 lies past the four stage keys and is
	// named here.
	for(int n_part = 0; n_part < n_timed_part_num; ++ n_part)
		t_median[(n_part < round_stage_num)? p_s_stage_key[n_part] : "cleanup"] = r_data.p_part_time[n_part].f_Median();
	t_rounds["seconds"] = {{"median", t_median}, {"fastest", r_data.f_time_min}, {"slowest", r_data.f_time_max}};
	// Left out where the context reports no such figure. When a later round failed,
	// after_last_round is still -1, because that query follows only a run whose rounds all
	// succeeded.
	if(r_data.p_s_system_source) {
		t_rounds["system_free_kib"] = {{"source", r_data.p_s_system_source}, {"judged", false},
			{"after_round_1", r_data.n_system_free_first}, {"after_last_round", r_data.n_system_free_last}};
	}
	return t_rounds;
}
