# Three voices through { }: each block plays on its own channel ({(n) is channel n) and,
# because } takes the time back to where its { stood, the three blocks sound together.
#   channel 1: the melody, a piano (c(0)), eighth notes;
#   channel 2: a bass (c(32)) two octaves down (t(-24)), notes four times as long (d(4));
#   channel 3: strings (c(48)) an octave down, whole notes (d(8)), softer (v(0.7)).
# The bass and the strings walk with short steps ('(0.3)), so that the melody's path
# spans most of the x range that all pitches are scaled against. Inside { } the f moves
# sound as well. Render it with the map file voices.ini, which keeps the durations even.
5
20
10
{(1) c(0) X } {(2) c(32) t(-24) d(4) '(0.3) Y } {(3) c(48) t(-12) d(8) v(0.7) '(0.3) W }
X = F [ + X ] f [ - X ] + X
Y = F - Y + F Y
W = F + W W
@
