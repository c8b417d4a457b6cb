// The collection of --debug-output without a driver: messages handed to it
// as the callback hands them, filed under the open group and the round,
// printed once each, and given to the run's record as JSON.
#include "program/stages/DebugOutput.h"
#include "program/stages/DebugOutputJson.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

/** What p_file holds from its start. */
std::string s_Contents(std::FILE *p_file)
{
	std::string s_text;
	std::rewind(p_file);
	for(int n_char; (n_char = std::fgetc(p_file)) != EOF; )
		s_text += char(n_char);
	return s_text;
}

const GLenum n_api = GL_DEBUG_SOURCE_API, n_error = GL_DEBUG_TYPE_ERROR, n_high = GL_DEBUG_SEVERITY_HIGH;

TEST(DebugOutputCollection, EachMessageIsPrintedOnceUnderItsGroupAndRound)
{
	std::FILE *p_file = std::tmpfile();
	ASSERT_NE(p_file, nullptr);
	{
		CDebugOutput t_output(p_file); // no interface started: the groups make no OpenGL call
		t_output.Receive(n_api, n_error, 1, n_high, "before any stage");
		t_output.BeginGroup("box filter");
		t_output.BeginGroup("box filter pass 0");
		t_output.Receive(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_OTHER, 7, GL_DEBUG_SEVERITY_NOTIFICATION,
			"line one\nline two");
		t_output.EndGroup();
		t_output.Receive(n_api, GL_DEBUG_TYPE_PERFORMANCE, 2, GL_DEBUG_SEVERITY_MEDIUM, "slow");
		t_output.Receive(n_api, GL_DEBUG_TYPE_PERFORMANCE, 2, GL_DEBUG_SEVERITY_MEDIUM, "slow"); // a repeat
		t_output.SetRound(3);
		t_output.Receive(n_api, GL_DEBUG_TYPE_PERFORMANCE, 2, GL_DEBUG_SEVERITY_MEDIUM, "slow"); // another round
		t_output.EndGroup();
		t_output.PrintAccount(p_file);
	}
	EXPECT_EQ(s_Contents(p_file),
		"debug: (outside the stages): API error, severity high, id 1: before any stage\n"
		"debug: box filter pass 0: shader compiler other, severity notification, id 7: line one | line two\n"
		"debug: box filter: API performance, severity medium, id 2: slow\n"
		"debug: round 3, box filter: API performance, severity medium, id 2: slow\n"
		"debug output: messages 5 (high 1, medium 3, low 0, notification 1), kept 4 (5 with their repeats), "
		"counted only 0\n");
	std::fclose(p_file);
}

TEST(DebugOutputCollection, AKeyKeepsAHundredTextsAndTheRecordCountsTheRest)
{
	std::FILE *p_file = std::tmpfile();
	ASSERT_NE(p_file, nullptr);
	CDebugOutput t_output(p_file);
	t_output.BeginGroup("clock");
	for(int i = 0; i < CDebugOutput::n_max_kept_per_key + 3; ++ i)
		t_output.Receive(n_api, n_error, 1, n_high, "call " + std::to_string(i));
	t_output.Receive(n_api, n_error, 1, n_high, "call 0");   // a kept text still counts as its repeat
	t_output.Receive(n_api, n_error, 1, n_high, "call 101"); // a dropped one in the overflow
	// the same text under another id, severity, type or source is a key of its own
	t_output.Receive(n_api, n_error, 2, n_high, "call 0");
	t_output.Receive(n_api, n_error, 1, GL_DEBUG_SEVERITY_LOW, "call 0");
	t_output.Receive(n_api, GL_DEBUG_TYPE_PORTABILITY, 1, n_high, "call 0");
	t_output.Receive(GL_DEBUG_SOURCE_WINDOW_SYSTEM, n_error, 1, n_high, "call 0");

	const nlohmann::ordered_json t_json = t_DebugOutputJson(t_output);
	EXPECT_EQ(t_json["interface"], nullptr);
	EXPECT_EQ(t_json["counts"].dump(), R"({"high":108,"medium":0,"low":1,"notification":0})");
	const nlohmann::ordered_json &r_messages = t_json["messages"];
	ASSERT_EQ(r_messages.size(), 104u);
	EXPECT_EQ(r_messages[0].dump(), R"({"stage":"clock","round":0,"source":"API","type":"error",)"
		R"("severity":"high","id":1,"text":"call 0","count":2})");
	EXPECT_EQ(r_messages[99]["text"], "call 99");
	EXPECT_EQ(r_messages[100].dump(), R"({"stage":"clock","round":0,"source":"API","type":"error",)"
		R"("severity":"high","id":2,"text":"call 0","count":1})");
	EXPECT_EQ(r_messages[101]["severity"], "low");
	EXPECT_EQ(r_messages[102]["type"], "portability");
	EXPECT_EQ(r_messages[103]["source"], "window system");
	EXPECT_EQ(t_json["counted_only"].dump(), R"([{"stage":"clock","round":0,"source":"API","type":"error",)"
		R"("severity":"high","id":1,"count":4}])");
	std::fclose(p_file);
}

} // namespace
