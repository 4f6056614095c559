# Mission 2 (--level 2): F1 opens the settings on Video; the arrows light the first row and walk
# down to Field of view, Right six times widens it from 60 to 90 degrees, and Escape closes the
# screen over the mission's objective.
500 key down f1
501 key up f1
505 key down down
506 key up down
508 key down down
509 key up down
511 key down down
512 key up down
514 key down down
515 key up down
520 key down right
521 key up right
523 key down right
524 key up right
526 key down right
527 key up right
529 key down right
530 key up right
532 key down right
533 key up right
535 key down right
536 key up right
560 key down escape
561 key up escape
