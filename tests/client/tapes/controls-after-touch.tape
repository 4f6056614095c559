# Mission 2 (--level 2): Enter answers the objective; W is pressed, then a finger taps the look
# area. The finger came last: the touch controls show. X and Y of a finger are fractions of the
# window from its top-left corner.
620 key down return
624 key up return
640 key down w
642 key up w
660 finger down 1 0.5 0.15
662 finger up 1 0.5 0.15
