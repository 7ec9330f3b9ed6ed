-- Demo data for a first look. Passwords are crypt(3) SHA-512 hashes (openssl passwd -6);
-- the plain passwords are listed in the README.

INSERT INTO login (`user`, `password`, `level`) VALUES
 ('admin',        '$6$u5Kv0kez46swhmNh$rfU5eVkmappC6ULpbFhw4kfx6OAqBs3yvlyRqgi68ZFLi5WzFxDkILrorp1fL9eEhDhXZo/zwwKMf2OSu0tVE1', '0'),
 ('iroda',        '$6$Z/FpgHNkjhf7/S7a$90/iKNycnCzqcqPO8Ab6gOjsuf.r34AJ0Ru24tivsSkKjpbXAAyCx.iXY0mjuB25KJR8CRKBw2h5Xcv60uflZ0', '1'),
 ('atvetel',      '$6$owKagESBICuBXucO$z6BK1ppNyD1Ax2mqO5jZ/7z/qJkeNo46z7bnrTuqrvK33zSM0.EXYrvBjdohjeMNYdfiQLNKAafeJvSp0sELA.', '2'),
 ('vagohid',      '$6$ntzrfUUupDRCtlIg$pb9zHRT.WFniEth8wk4WOa.qd4IlJilMUZpFHY95KEn4jNMbe7rzC2fmKmL3t22aTz45aR1YLRCzMG9.OH3Gd/', '3'),
 ('karbantarto',  '$6$02BYXzcq0ZzaYntx$D8U5nYk5GZ7AvIGh.whYj48cBKFh3WoaxQjUDbL7XSjfWzR4yUBpm8m02Nm1XmYMHsMecSxi6Bna3jPmmg1Al0', '4'),
 ('belbontas',    '$6$cMlN4h22GVDhko7N$Qobn9Uz3Dic3mh0YHCzriltEIkhOGArFM0G1TLEYjO8f4/nRX.2gzDXOtQ2qhW6OC/Inym1.rzjkaoLfUWB5r1', '5');
