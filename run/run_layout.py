"""The run's layout for the Python tests, read from run/RunLayout.h, its one home,
and the drivers the project runs on, read from run/drivers.txt.

The scripts take the file list from the run's records (the program's
"layout", the verifier's JSON); the tests, which make records of their own,
take it from here.
"""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.path.join(HERE, 'RunLayout.h')


def _list(name):
    with open(HEADER, encoding='utf-8') as f:
        text = f.read()
    body = re.search(r'\b%s\[\] = \{(.*?)\};' % re.escape(name), text, re.S).group(1)
    return re.findall(r'"((?:[^"\\]|\\.)*)"', body)


# The files of a complete run, in the order the stages write them.
FILES = _list('p_s_run_file_list')
# The stages, as the program's record names them.
STAGES = _list('p_s_run_stage_list')


def _drivers():
    with open(os.path.join(HERE, 'drivers.txt'), encoding='utf-8') as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith('#')]


# The drivers' names, in the table's order (the first is the default driver's).
DRIVERS = _drivers()
