"""The one headless Chromium session of the browser tests: started by the
first test that asks for it, closed when the process ends, whichever test
modules share it.

Chromium is found on PATH or by KESTRAVA_CHROMIUM, its driver by
KESTRAVA_CHROMEDRIVER.
"""

import atexit
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

_SHARED = {}


def _start(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get('KESTRAVA_CHROMIUM') or shutil.which('chromium') or 'chromium'
    for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    driver = os.environ.get('KESTRAVA_CHROMEDRIVER') or shutil.which('chromedriver') or 'chromedriver'
    session = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    session.set_page_load_timeout(60)
    session.set_script_timeout(60)
    return session


def _close():
    session = _SHARED.pop('session', None)
    if session is not None:
        session.quit()
    profile = _SHARED.pop('profile', None)
    if profile is not None:
        shutil.rmtree(profile, ignore_errors=True)


def session():
    """The process's browser session, started on first use."""
    if 'session' not in _SHARED:
        _SHARED['profile'] = tempfile.mkdtemp(prefix='kestrava-browser-profile.')
        atexit.register(_close)
        try:
            _SHARED['session'] = _start(_SHARED['profile'])
        except BaseException:
            _close()
            raise
    return _SHARED['session']
