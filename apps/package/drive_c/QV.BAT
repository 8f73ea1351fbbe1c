C:
cd\
QV-tbx %1
