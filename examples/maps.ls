# One plant, three maps. The stem plays through map 0; every branch to the left switches
# to map 1 (m(1)) and a vibraphone (c(11)), every branch to the right to map 2 (m(2))
# and a cello (c(42)), until its ] brings back the stem's map and piano. Render it with
# the map file maps.ini, which holds all three maps:
#   map 0: pitch from x on the Major scale, eighth notes;
#   map 1: pitch from y, minor scale counted in steps, sixteenth notes, an octave up;
#   map 2: pitch from x on the whole-tone scale, quarter notes, a fifth down.
5
30
10
X
X = F [ m(1) c(11) + X ] F [ m(2) c(42) - X ] X
@
