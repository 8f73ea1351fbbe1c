C:
 CD\tbx
INHALT
