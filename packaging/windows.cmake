# The Windows package: to come.
