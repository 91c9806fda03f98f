-->NOTMASTER
-->TIMESTAMP: 12/11/2026 16:35
 IF EXISTS (SELECT [MMNo] FROM MixMatchPlus WHERE [MMNo]=1)
 UPDATE MixMatchPlus
 SET [Enable]=0, [UseTP]=0, [DateStart]='00000000'
 , [DateEnd]='00000000', [MMAction]=0, [MMParam1]=0, [OfferGroupID1]=0, [OfferGroupID2]=0
 , [OfferGroupID3]=0, [OfferGroupID4]=0, [OfferGroupID5]=0, [Count1]=0, [Count2]=0
 , [Count3]=0, [Count4]=0, [Count5]=0, [MMValue]=0, [Description]='', [ApplyMode]=0
 , [OrderMode]=0, [MMParam2]=0, [UseGate]=0
 WHERE MMNo=1
 ELSE
 INSERT MixMatchPlus
([MMNo],[Enable],[UseTP],[DateStart],[DateEnd],[MMAction]
 ,[MMParam1],[OfferGroupID1],[OfferGroupID2],[OfferGroupID3],[OfferGroupID4]
 ,[OfferGroupID5],[Count1],[Count2],[Count3],[Count4],[Count5],[MMValue]
 ,[Description],[ApplyMode],[OrderMode],[MMParam2],[UseGate])
 VALUES (1, 0, 0, '00000000', '00000000', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
 , 0, 0, '', 0, 0, 0, 0)
--->GO
-->NOTMASTER
-->TIMESTAMP: 12/11/2026 16:35
 INSERT MixMatchPlus
([MMNo],[Enable],[UseTP],[DateStart],[DateEnd],[MMAction]
 ,[MMParam1],[OfferGroupID1],[OfferGroupID2],[OfferGroupID3],[OfferGroupID4]
 ,[OfferGroupID5],[Count1],[Count2],[Count3],[Count4],[Count5],[MMValue]
 ,[Description],[ApplyMode],[OrderMode],[MMParam2],[UseGate])
 VALUES (9, 0, 0, '20261113', '20261113', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
 , 0, 0, 'Lunch', 0, 0, 0, 0)
--->GO
-->NOTMASTER
-->TIMESTAMP: 12/11/2026 16:35
 UPDATE MixMatchPlus
 SET [Enable]=0, [UseTP]=0, [DateStart]='20261113'
 , [DateEnd]='20261113', [MMAction]=0, [MMParam1]=0, [OfferGroupID1]=0, [OfferGroupID2]=0
 , [OfferGroupID3]=0, [OfferGroupID4]=0, [OfferGroupID5]=0, [Count1]=3, [Count2]=0
 , [Count3]=0, [Count4]=0, [Count5]=0, [MMValue]=0, [Description]='Lunch'
 , [ApplyMode]=0, [OrderMode]=0, [MMParam2]=0, [UseGate]=0
 WHERE MMNo=9
--->GO
-->NOTMASTER
-->TIMESTAMP: 12/11/2026 16:35
DELETE FROM MixMatchPlus WHERE MMNo=9
--->GO
