import os
import sys

# Helpers the tests of several folders import: the PDF writer and the
# fixture files (tests/support).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
