"""The Python tools' commands as the README and the shell scripts run them:
scripts/NAME.py run directly, whatever python3 comes first on PATH, and the
commands that draw no image on a python without Pillow.

    /usr/bin/python3 -m unittest discover -s tests/tools
"""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = os.path.join(ROOT, 'scripts')
sys.path.insert(0, os.path.join(ROOT, 'tools'))
from kestrava_tools import record, results  # noqa: E402

# The commands of scripts/ (every Python file there) and whether they draw
# images (and so need Pillow).
DRAWING = ('report.py', 'tga2png.py')
COMMANDS = [(name, name in DRAWING) for name in sorted(os.listdir(SCRIPTS)) if name.endswith('.py')]

# Runs the script given as its first argument on this python with Pillow
# not to be found, as on a python3 without python3-pil.
WITHOUT_PILLOW = '''
import runpy
import sys


class NoPillow:
    def find_spec(self, name, path=None, target=None):
        if name == 'PIL' or name.startswith('PIL.'):
            raise ModuleNotFoundError("No module named 'PIL'", name=name)
        return None


sys.meta_path.insert(0, NoPillow())
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name='__main__')
'''


class CommandsTest(unittest.TestCase):
    def test_each_command_runs_directly_on_the_debian_python(self):
        # a python3 first on PATH that has none of the packages (a pyenv one)
        # must not be the one that runs them
        with tempfile.TemporaryDirectory(prefix='kestrava-commands.') as bin_dir:
            fake = os.path.join(bin_dir, 'python3')
            with open(fake, 'w') as f:
                f.write('#!/bin/sh\necho "the python3 on PATH ran" >&2\nexit 97\n')
            os.chmod(fake, 0o755)
            environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get('PATH', ''))
            for name, _ in COMMANDS:
                with self.subTest(command=name):
                    done = subprocess.run([os.path.join(SCRIPTS, name), '--help'], capture_output=True, text=True,
                                          env=environment, cwd=bin_dir)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertTrue(done.stdout.startswith('usage: %s ' % name), done.stdout)

    def test_commands_that_draw_no_image_need_no_pillow(self):
        for name, draws in COMMANDS:
            with self.subTest(command=name):
                done = subprocess.run([sys.executable, '-c', WITHOUT_PILLOW, os.path.join(SCRIPTS, name), '--help'],
                                      capture_output=True, text=True)
                if draws:  # the blocker works: these do need Pillow
                    self.assertNotEqual(done.returncode, 0)
                    self.assertIn("No module named 'PIL'", done.stderr)
                else:
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertIn('usage: %s ' % name, done.stdout)

    def test_a_summary_is_written_without_pillow(self):
        with tempfile.TemporaryDirectory(prefix='kestrava-commands.') as work:
            run = os.path.join(work, 'zink')
            os.mkdir(run)
            record.write_atomically(os.path.join(run, record.RESULTS_NAME),
                                    record.dump(results.unavailable_record('zink', 'glx', None, 'did not load')))
            out = os.path.join(work, 'out')
            done = subprocess.run([sys.executable, '-c', WITHOUT_PILLOW, os.path.join(SCRIPTS, 'summary.py'),
                                   '--as-recorded', '-o', out, run], capture_output=True, text=True)
            # no driver at all could be run: a failure, but a page that says so
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertEqual(done.stdout, 'summary: %s\n' % os.path.join(out, 'index.html'))
            with open(os.path.join(out, 'index.html'), encoding='utf-8') as f:
                self.assertIn('not available: did not load', f.read())
            self.assertTrue(os.path.isfile(os.path.join(out, 'results.xml')))


if __name__ == '__main__':
    unittest.main()
