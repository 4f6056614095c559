# Mission 2 (--level 2): Enter answers the objective; a finger taps the look area, then W is
# pressed. The keyboard came last: the touch controls are hidden.
620 key down return
624 key up return
640 finger down 1 0.5 0.15
642 finger up 1 0.5 0.15
660 key down w
662 key up w
