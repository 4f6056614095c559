# Mission 2 (--level 2 --house-ads) played for the record-and-replay tests: the objective
# dialog's OK, a click on the world to take the mouse, a walk with a turn, two shots and a
# reload, then Escape: the pause with its house ad, closed by its X, and Resume. Window points
# from the top-left of a 1280x720 window.
640 pointer 640 540
641 button down left 640 540
644 button up left 640 540
700 button down left 1000 200
702 button up left 1000 200
710 key down w
760 motion 12 0
761 motion 12 0
762 motion 12 -2
763 motion 12 -2
764 motion 12 0
765 motion 12 0
830 key up w
850 button down left 640 360
856 button up left 640 360
880 button down left 640 360
886 button up left 640 360
900 key down r
905 key up r
960 key down escape
966 key up escape
1000 pointer 1170 80
1001 button down left 1170 80
1004 button up left 1170 80
1030 pointer 640 324
1031 button down left 640 324
1034 button up left 640 324
