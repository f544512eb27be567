"""Pictavia's reference backend."""

# The application's version (the project() line of CMakeLists.txt).
__version__ = "0.1.0"
